-- Stage 0: the record is withdrawn.
DELETE FROM breeder WHERE breeder_code=?;