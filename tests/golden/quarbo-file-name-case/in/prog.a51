 DB 3
 END
