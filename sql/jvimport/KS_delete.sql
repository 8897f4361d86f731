-- Stage 0: the record is withdrawn.
DELETE FROM jockey WHERE jockey_code=?;