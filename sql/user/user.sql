-- User database. Every write is UPDATE OR INSERT without MATCHING, so the
-- primary keys are what keeps one row per key. Memo columns, list names and kaisai_memo
-- match what the upgrade of older databases creates.
CREATE TABLE user_setting(
  id varchar(100) character set UTF8 not null,
  val varchar(4000) character set UTF8,
  primary key(id)
);
CREATE TABLE check_uma_master(
  id integer not null,
  name varchar(349) character set UTF8,
  color integer,
  primary key(id)
);
CREATE TABLE check_race_master(
  id integer not null,
  name varchar(349) character set UTF8,
  color integer,
  primary key(id)
);
CREATE TABLE check_uma(
  umacode char(10) not null,
  id integer,
  primary key(umacode)
);
CREATE TABLE check_race(
  racecode char(12) not null,
  id integer,
  primary key(racecode)
);
CREATE TABLE yosou_sirusi_master(
  id integer not null,
  weight integer,
  sirusi varchar(20) character set UTF8,
  primary key(id)
);
CREATE TABLE yosou_sirusi(
  racecode char(12) not null,
  umacode char(10) not null,
  id integer,
  primary key(racecode, umacode)
);
CREATE TABLE uma_memo(
  umacode char(10) not null,
  memo varchar( 1200 ) character set UTF8,
  primary key(umacode)
);
CREATE TABLE race_memo(
  racecode char(12) not null,
  memo varchar( 1200 ) character set UTF8,
  primary key(racecode)
);
CREATE TABLE race_uma_memo(
  racecode char(12) not null,
  umacode char(10) not null,
  yosou_memo varchar( 1200 ) character set UTF8,
  seiseki_memo varchar( 1200 ) character set UTF8,
  primary key(racecode, umacode)
);
CREATE TABLE jockey_memo(
  jockey_code char(5) not null,
  memo varchar( 1200 ) character set UTF8,
  primary key(jockey_code)
);
CREATE TABLE trainer_memo(
  trainer_code char(5) not null,
  memo varchar( 1200 ) character set UTF8,
  primary key(trainer_code)
);
CREATE TABLE kaisai_memo(kaisaibi date,place char(3),memo varchar( 1200 ) character set UTF8 ,PRIMARY KEY( kaisaibi , place ) );
CREATE TABLE slow_check_mod(
  racecode char(12) not null,
  siba integer,
  dirt integer,
  primary key(racecode)
);