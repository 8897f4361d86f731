-- Every stage but 0 replaces the stored row of its key.
UPDATE OR INSERT INTO hanshokuba(hanshoku_code,data_kubun,umacode,name,name_kana,name_eng,birth_year,sex,hinshu,keiro,mochikomi_kubun,yunyuu_year,sanchi,f_hanshoku_code,m_hanshoku_code,jravan_sakuseibi,update_timestamp)
VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,CURRENT_TIMESTAMP)
MATCHING(hanshoku_code);