-- Stage 0: the record is withdrawn.
DELETE FROM trainer WHERE trainer_code=?;