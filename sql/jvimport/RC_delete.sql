-- Stage 0: the record is withdrawn.
DELETE FROM record_master WHERE racecode=? AND rec_kind=? AND track=? AND kyori=? AND shubetsu=? AND gracecode=?;