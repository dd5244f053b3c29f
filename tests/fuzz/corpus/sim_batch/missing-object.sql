SELECT * FROM NoSuchTable
