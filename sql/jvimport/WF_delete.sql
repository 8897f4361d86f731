-- Stage 0: the WIN5 day is withdrawn.
DELETE FROM win5 WHERE kaisaibi=?;