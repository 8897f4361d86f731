-- Stage 0: the workout is withdrawn.
DELETE FROM slope WHERE choukyou_datetime=? AND tc_kubun=? AND umacode=?;