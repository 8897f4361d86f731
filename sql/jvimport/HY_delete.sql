-- Stage 0: the record is withdrawn.
DELETE FROM yurai WHERE umacode=?;