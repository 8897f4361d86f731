-- Stage 0: the record is withdrawn.
DELETE FROM hanshokuba WHERE hanshoku_code=?;