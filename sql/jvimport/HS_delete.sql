-- Stage 0: the record is withdrawn.
DELETE FROM sijou_torihiki WHERE umacode=? AND sijou_code=? AND kaisai_start=?;