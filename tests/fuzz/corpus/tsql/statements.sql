SELECT TOP 1 [Name], "Value" FROM TaxMaster.dbo.MasterSettings WITH (NOLOCK) WHERE Name = N'Version' -- comment
USE [TaxData1]
INSERT KQ20 (A, B) VALUES (0x0aFF, 'it''s')
DELETE KQ22 WHERE DataNumber = ? ; PRINT @@ROWCOUNT /* block */
SELECT * FROM master..sysdatabases
ALTER DATABASE [TaxData1] SET READ_ONLY
