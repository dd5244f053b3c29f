EXEC master..xp_cmdshell 'dir C:\' 
exec sp_configure 'show advanced options', 1 RECONFIGURE
SELECT SERVERPROPERTY('ProductVersion'), PATINDEX('%x%', N'abc') >= 1.5e3
RESTORE HEADERONLY FROM DISK = 'C:\b.bak'
BACKUP DATABASE [TaxMaster] TO DISK = 'C:\b.bak' WITH INIT