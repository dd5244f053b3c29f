SELECT Name, Value FROM TaxMaster.dbo.MasterSettings WITH (NOLOCK)
SELECT TOP 2 DataNumber, Description FROM TaxMaster..KQ22 ORDER BY DataNumber
