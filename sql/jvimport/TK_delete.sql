-- Stage 0: the special-entry race is withdrawn.
DELETE FROM tokubetsu WHERE racecode=?;