-- Every stage but 0 replaces the stored row of its key.
UPDATE OR INSERT INTO yurai(umacode,data_kubun,umaname,yurai,jravan_sakuseibi,update_timestamp)
VALUES(?,?,?,?,?,CURRENT_TIMESTAMP)
MATCHING(umacode);