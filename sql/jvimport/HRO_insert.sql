-- One payout: bet kind, combination, amount, popularity, dead-heat flag, position.
UPDATE OR INSERT INTO haraimodosi(racecode,sikibetsu,umaban,haraimodosi,ninkijun,is_douchaku,sort_order)
VALUES(?,?,?,?,?,?,?)
MATCHING(racecode,sikibetsu,sort_order);