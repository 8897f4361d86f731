CREATE TABLE vux_comment(
  racecode char(12) not null,
  umaban integer not null,
  comment varchar(1000) character set UTF8,
  memo varchar(1000) character set UTF8,
  zenkai_comment varchar(1000) character set UTF8,
  primary key(racecode, umaban)
)
