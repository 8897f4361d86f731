-- Stage 0: the race is withdrawn.
DELETE FROM race WHERE racecode=?;