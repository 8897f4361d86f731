-- One nominated horse, keyed by its serial number in the race.
UPDATE OR INSERT INTO tokubetsuuma(racecode,umacode,renban,umaname,kigou,sex,touzai,trainer_code,trainer_name,futan,kouryuu_kubun)
VALUES(?,?,?,?,?,?,?,?,?,?,?)
MATCHING(racecode,renban);