-- Every stage but 0 replaces the stored row of its key.
UPDATE OR INSERT INTO sijou_torihiki(umacode,data_kubun,f_hanshoku_code,m_hanshoku_code,birth_year,sijou_code,shusaisha_name,sijou_name,kaisai_start,kaisai_end,barei,kakaku,jravan_sakuseibi,update_timestamp)
VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,CURRENT_TIMESTAMP)
MATCHING(umacode,sijou_code,kaisai_start);