-- Stage 0: the record is withdrawn.
DELETE FROM uma WHERE umacode=?;