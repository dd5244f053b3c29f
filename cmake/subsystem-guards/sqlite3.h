#error "The subsystems reach SQL Server through platform/sql; SQLite belongs to the simulator driver."
