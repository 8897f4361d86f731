-- JV code tables. Start-up reads them with SELECT *, so the column order
-- matters: key first, then flags or course attributes, then the names.
-- Codes keep the width JV-Data writes them in.
CREATE TABLE cd_place(
  code char(2) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  name5 varchar(60) character set UTF8,
  name6 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_youbi(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  name5 varchar(60) character set UTF8,
  name6 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_grade(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_jouken(
  code char(3) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  name5 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_shubetsu(
  code char(2) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  name5 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_racekigou(
  code char(3) not null,
  flag1 char(1),
  flag2 char(1),
  flag3 char(1),
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_juryou(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_track_category(
  code integer not null,
  name1 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_mawari(
  code integer not null,
  name1 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_uchi_soto(
  code integer not null,
  name1 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_track(
  code char(2) not null,
  track_category integer,
  mawari integer,
  uchi_soto integer,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  name5 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_condition(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_weather(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_ijou(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  name4 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_chakusa(
  code char(3) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  name3 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_sikibetsu(
  code integer not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_hinshu(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_horse_sex(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_keiro(
  code char(2) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_umakigou(
  code char(2) not null,
  flag1 char(1),
  flag2 char(1),
  flag3 char(1),
  flag4 char(1),
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_touzai(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_sikaku(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  primary key(code)
);
CREATE TABLE cd_minarai(
  code char(1) not null,
  name1 varchar(60) character set UTF8,
  name2 varchar(60) character set UTF8,
  primary key(code)
);