-- Every winning combination of the day, before a record rewrites them or withdraws the day.
DELETE FROM win5_haraimodosi WHERE kaisaibi=?;