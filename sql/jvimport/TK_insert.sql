-- A special-entry race at any stage replaces the stored row of its race code.
UPDATE OR INSERT INTO tokubetsu(racecode,data_kubun,kaisaibi,place,kai,nichi,racenum,youbi,gracecode,rn_hondai,rn_fukudai,rn_kakkonai,rn_hondai_eng,rn_fukudai_eng,rn_kakkonai_eng,rn_10,rn_6,rn_3,rn_kubun,kaizi,grade,shubetsu,kigou,juuryou_shubetsu,jouken,jouken_codes,kyori,track,karisaku,touroku_tousuu,handicap_happyoubi,sakusei_bi)
VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)
MATCHING(racecode);