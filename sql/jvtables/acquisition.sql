-- Bookkeeping of the JV-Link acquisitions: the data specs and their order,
-- the set-up progress (state 0 not started, 1 under way, 2 done) and the
-- position the regular update reads from.
CREATE TABLE jvspec(
  id char(4) not null,
  sortkey integer,
  primary key(id)
);
CREATE TABLE jvsetup(
  spec char(4) not null,
  state integer default 0 not null,
  startyear integer,
  resumefile varchar(255),
  primary key(spec)
);
CREATE TABLE jvupdate(
  spec char(4) not null,
  fromtime varchar(14),
  lastupdate timestamp,
  primary key(spec)
);