-- Every payout row of the race, before a record rewrites them or withdraws the race.
DELETE FROM haraimodosi WHERE racecode=?;