SELECT name FROM master.dbo.sysdatabases
SELECT spid, program_name FROM master..sysprocesses
SELECT SERVERPROPERTY('ProductVersion')
exec master.dbo.xp_fixeddrives
exec TaxData1..sp_helpfile
