USE [TaxData1]
INSERT INTO DatasetSettings (Name, Value) VALUES (N'Fuzz', 'it''s')
UPDATE DatasetSettings SET Value = 'x' WHERE Name = 'Fuzz'
SELECT @@ROWCOUNT
DELETE DatasetSettings WHERE Name = 'Fuzz'
USE master
