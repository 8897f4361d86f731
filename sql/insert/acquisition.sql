-- One row per data spec the importers have records for. The newer spec
-- ids (DIFN, BLDN, HOSN) carry the wider horse and breeder layouts.
INSERT INTO jvspec(id,sortkey) VALUES('DIFN',10);
INSERT INTO jvspec(id,sortkey) VALUES('BLDN',20);
INSERT INTO jvspec(id,sortkey) VALUES('HOSN',30);
INSERT INTO jvspec(id,sortkey) VALUES('HOYU',40);
INSERT INTO jvspec(id,sortkey) VALUES('YSCH',50);
INSERT INTO jvspec(id,sortkey) VALUES('RACE',60);
INSERT INTO jvspec(id,sortkey) VALUES('TOKU',70);
INSERT INTO jvspec(id,sortkey) VALUES('SLOP',80);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('DIFN',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('BLDN',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('HOSN',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('HOYU',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('YSCH',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('RACE',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('TOKU',0,NULL,NULL);
INSERT INTO jvsetup(spec,state,startyear,resumefile) VALUES('SLOP',0,NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('DIFN',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('BLDN',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('HOSN',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('HOYU',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('YSCH',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('RACE',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('TOKU',NULL,NULL);
INSERT INTO jvupdate(spec,fromtime,lastupdate) VALUES('SLOP',NULL,NULL);