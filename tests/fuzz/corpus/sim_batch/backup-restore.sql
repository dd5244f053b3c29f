BACKUP DATABASE [TaxMaster] TO DISK = 'C:\..\..\fuzz.bak' WITH INIT
RESTORE HEADERONLY FROM DISK = N'C:\fuzz.bak'
