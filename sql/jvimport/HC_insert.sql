-- One timed slope workout of a horse.
UPDATE OR INSERT INTO slope(choukyou_datetime,tc_kubun,umacode,data_kubun,total_4f,lap_800_600,total_3f,lap_600_400,total_2f,lap_400_200,lap_200_0,sakusei_bi)
VALUES(?,?,?,?,?,?,?,?,?,?,?,?)
MATCHING(choukyou_datetime,tc_kubun,umacode);