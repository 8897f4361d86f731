-- A payout head at any stage replaces the stored row of its race.
UPDATE OR INSERT INTO haraimodosiinfo(racecode,data_kubun,touroku_tousuu,fuseiritsu_flags,tokubarai_flags,henkan_flags,henkan_umaban,henkan_wakuban,henkan_douwaku,sakusei_bi)
VALUES(?,?,?,?,?,?,?,?,?,?)
MATCHING(racecode);