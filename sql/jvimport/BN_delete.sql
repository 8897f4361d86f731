-- Stage 0: the record is withdrawn.
DELETE FROM owner WHERE owner_code=?;