 DB 2
