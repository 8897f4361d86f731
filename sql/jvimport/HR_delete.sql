-- Stage 0: the payouts of the race are withdrawn.
DELETE FROM haraimodosiinfo WHERE racecode=?;