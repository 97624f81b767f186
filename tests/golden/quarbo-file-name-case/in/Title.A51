 DB 2
 END
