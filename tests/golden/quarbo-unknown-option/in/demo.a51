 DB 1
