-- The Corvena database: project tables, lookup lists, archive tables and the
-- logon tables, for SQLite and PostgreSQL alike.
--
-- Types: INTEGER is a 32-bit Long, SMALLINT a 16-bit Integer or a Boolean kept
-- as 1 and 0, REAL a Single, DOUBLE PRECISION a Double, TIMESTAMP a local
-- date-time to the whole second, VARCHAR(255) and TEXT are texts.
-- Identifiers are quoted so both engines keep their mixed-case names.
--
-- Each statement ends with a semicolon at the end of a line. A statement that
-- starts with the line "-- only: <engine>" runs on that engine alone.

-- Projects: one row per project, 100 columns in record order.
CREATE TABLE "Projects" (
  "ProjectID"               INTEGER NOT NULL PRIMARY KEY,
  "HistoryID"               INTEGER,
  "Name"                    VARCHAR(255),
  "ProgrammeID"             INTEGER,
  "StatusID"                INTEGER,
  "PhaseID"                 INTEGER,
  "GroupID"                 INTEGER,
  "UnitID"                  INTEGER,
  "Complexity"              REAL,
  "ComplexityID"            INTEGER,
  "Sponsor"                 VARCHAR(255),
  "Owner"                   VARCHAR(255),
  "Manager"                 VARCHAR(255),
  "Editors"                 TEXT,
  "Team"                    TEXT,
  "Goal"                    TEXT,
  "Objectives"              TEXT,
  "Scope"                   TEXT,
  "AcceptanceCriteria"      TEXT,
  "Notes"                   TEXT,
  "MSprojectDocumentID"     INTEGER,
  "Folder"                  VARCHAR(255),
  "Priority"                INTEGER,
  "NPV"                     DOUBLE PRECISION,
  "CapexCode"               VARCHAR(255),
  "TypeInCosts"             INTEGER,
  "RepLastSent"             TIMESTAMP,
  "RepReadFromProject"      INTEGER,
  "RepEmailTo"              TEXT,
  "RepPeriod"               INTEGER,
  "RepIssuesFlag"           INTEGER,
  "MinutesEmailTo"          TEXT,
  "MinutesLastSent"         TIMESTAMP,
  "MinutesPeriod"           INTEGER,
  "CreatedBy"               VARCHAR(255),
  "CreatedDate"             TIMESTAMP,
  "ModifiedBy"              VARCHAR(255),
  "ModifiedDate"            TIMESTAMP,
  "CompletedBy"             VARCHAR(255),
  "CompletedDate"           TIMESTAMP,
  "RefreshedBy"             VARCHAR(255),
  "RefreshedDate"           TIMESTAMP,
  "RefreshStatus"           TEXT,
  "ConfidenceCost"          REAL,
  "ConfidenceDuration"      REAL,
  "ConfidenceWork"          REAL,
  "ConfidenceMilestones"    REAL,
  "ConfidenceResources"     REAL,
  "ConfidenceProject"       REAL,
  "ConfidenceAdmin"         REAL,
  "AdminKPI"                REAL,
  "AdminKPIcount"           REAL,
  "AdminKPIdate"            TIMESTAMP,
  "OnTimeKPI"               REAL,
  "InCostKPI"               REAL,
  "BenefitsKPI"             REAL,
  "CustomerKPI"             REAL,
  "CompletionKPI"           REAL,
  "OnTimeComments"          TEXT,
  "InCostComments"          TEXT,
  "BenefitsComments"        TEXT,
  "CustomerComments"        TEXT,
  "RefreshDate"             TIMESTAMP,
  "ExpertOpinion"           TEXT,
  "RepSummary"              TEXT,
  "RepIssues"               TEXT,
  "RepWorkDone"             TEXT,
  "RepWorkToDo"             TEXT,
  "Title"                   VARCHAR(255),
  "Subject"                 VARCHAR(255),
  "Author"                  VARCHAR(255),
  "Company"                 VARCHAR(255),
  "KeyWords"                VARCHAR(255),
  "Comments"                TEXT,
  "ProjectStart"            TIMESTAMP,
  "ProjectFinish"           TIMESTAMP,
  "CreationDate"            TIMESTAMP,
  "LastSaveDate"            TIMESTAMP,
  "BaselineCost"            DOUBLE PRECISION,
  "BaselineDuration"        DOUBLE PRECISION,
  "BaselineWork"            DOUBLE PRECISION,
  "BaselineStart"           TIMESTAMP,
  "BaselineFinish"          TIMESTAMP,
  "ActualCost"              DOUBLE PRECISION,
  "ActualDuration"          DOUBLE PRECISION,
  "ActualWork"              DOUBLE PRECISION,
  "ActualStart"             TIMESTAMP,
  "ActualFinish"            TIMESTAMP,
  "PercentWorkComplete"     REAL,
  "PercentDurationComplete" REAL,
  "PercentCostComplete"     REAL,
  "NumberOfResources"       REAL,
  "ResourcesOverallocated"  REAL,
  "NumberOfTasks"           REAL,
  "NumberOfMilestones"      REAL,
  "RemainingCost"           REAL,
  "RemainingDuration"       REAL,
  "RemainingWork"           REAL,
  "FinishSlip"              REAL,
  "StartSlip"               REAL
);
-- A programme's projects by key: a search of the list by programme reads
-- only that programme's rows.
CREATE INDEX "ProjectsProgramme" ON "Projects" ("ProgrammeID", "ProjectID");

-- History: one snapshot of a project row per refresh; same columns, keyed by HistoryID.
CREATE TABLE "History" (
  "HistoryID"               INTEGER NOT NULL PRIMARY KEY,
  "ProjectID"               INTEGER,
  "Name"                    VARCHAR(255),
  "ProgrammeID"             INTEGER,
  "StatusID"                INTEGER,
  "PhaseID"                 INTEGER,
  "GroupID"                 INTEGER,
  "UnitID"                  INTEGER,
  "Complexity"              REAL,
  "ComplexityID"            INTEGER,
  "Sponsor"                 VARCHAR(255),
  "Owner"                   VARCHAR(255),
  "Manager"                 VARCHAR(255),
  "Editors"                 TEXT,
  "Team"                    TEXT,
  "Goal"                    TEXT,
  "Objectives"              TEXT,
  "Scope"                   TEXT,
  "AcceptanceCriteria"      TEXT,
  "Notes"                   TEXT,
  "MSprojectDocumentID"     INTEGER,
  "Folder"                  VARCHAR(255),
  "Priority"                INTEGER,
  "NPV"                     DOUBLE PRECISION,
  "CapexCode"               VARCHAR(255),
  "TypeInCosts"             INTEGER,
  "RepLastSent"             TIMESTAMP,
  "RepReadFromProject"      INTEGER,
  "RepEmailTo"              TEXT,
  "RepPeriod"               INTEGER,
  "RepIssuesFlag"           INTEGER,
  "MinutesEmailTo"          TEXT,
  "MinutesLastSent"         TIMESTAMP,
  "MinutesPeriod"           INTEGER,
  "CreatedBy"               VARCHAR(255),
  "CreatedDate"             TIMESTAMP,
  "ModifiedBy"              VARCHAR(255),
  "ModifiedDate"            TIMESTAMP,
  "CompletedBy"             VARCHAR(255),
  "CompletedDate"           TIMESTAMP,
  "RefreshedBy"             VARCHAR(255),
  "RefreshedDate"           TIMESTAMP,
  "RefreshStatus"           TEXT,
  "ConfidenceCost"          REAL,
  "ConfidenceDuration"      REAL,
  "ConfidenceWork"          REAL,
  "ConfidenceMilestones"    REAL,
  "ConfidenceResources"     REAL,
  "ConfidenceProject"       REAL,
  "ConfidenceAdmin"         REAL,
  "AdminKPI"                REAL,
  "AdminKPIcount"           REAL,
  "AdminKPIdate"            TIMESTAMP,
  "OnTimeKPI"               REAL,
  "InCostKPI"               REAL,
  "BenefitsKPI"             REAL,
  "CustomerKPI"             REAL,
  "CompletionKPI"           REAL,
  "OnTimeComments"          TEXT,
  "InCostComments"          TEXT,
  "BenefitsComments"        TEXT,
  "CustomerComments"        TEXT,
  "RefreshDate"             TIMESTAMP,
  "ExpertOpinion"           TEXT,
  "RepSummary"              TEXT,
  "RepIssues"               TEXT,
  "RepWorkDone"             TEXT,
  "RepWorkToDo"             TEXT,
  "Title"                   VARCHAR(255),
  "Subject"                 VARCHAR(255),
  "Author"                  VARCHAR(255),
  "Company"                 VARCHAR(255),
  "KeyWords"                VARCHAR(255),
  "Comments"                TEXT,
  "ProjectStart"            TIMESTAMP,
  "ProjectFinish"           TIMESTAMP,
  "CreationDate"            TIMESTAMP,
  "LastSaveDate"            TIMESTAMP,
  "BaselineCost"            DOUBLE PRECISION,
  "BaselineDuration"        DOUBLE PRECISION,
  "BaselineWork"            DOUBLE PRECISION,
  "BaselineStart"           TIMESTAMP,
  "BaselineFinish"          TIMESTAMP,
  "ActualCost"              DOUBLE PRECISION,
  "ActualDuration"          DOUBLE PRECISION,
  "ActualWork"              DOUBLE PRECISION,
  "ActualStart"             TIMESTAMP,
  "ActualFinish"            TIMESTAMP,
  "PercentWorkComplete"     REAL,
  "PercentDurationComplete" REAL,
  "PercentCostComplete"     REAL,
  "NumberOfResources"       REAL,
  "ResourcesOverallocated"  REAL,
  "NumberOfTasks"           REAL,
  "NumberOfMilestones"      REAL,
  "RemainingCost"           REAL,
  "RemainingDuration"       REAL,
  "RemainingWork"           REAL,
  "FinishSlip"              REAL,
  "StartSlip"               REAL
);
CREATE INDEX "HistoryProject" ON "History" ("ProjectID", "HistoryID");

-- Minutes: comments (Type 1), decisions (2) and actions (any other Type).
CREATE TABLE "Minutes" (
  "MinuteID"    INTEGER NOT NULL PRIMARY KEY,
  "ProjectID"   INTEGER,
  "Type"        SMALLINT,
  "Name"        VARCHAR(255),
  "Description" TEXT,
  "Who"         VARCHAR(255),
  "StartDate"   TIMESTAMP,
  "DueBy"       TIMESTAMP,
  "DoneDate"    TIMESTAMP,
  "Pending"     SMALLINT,
  "Done"        SMALLINT,
  "Flag"        SMALLINT
);
CREATE INDEX "MinutesProject" ON "Minutes" ("ProjectID");

-- Documents: project documents (DocTypeID 0), report definitions (1) and templates (2).
CREATE TABLE "Documents" (
  "DocumentID"       INTEGER NOT NULL PRIMARY KEY,
  "ProjectID"        INTEGER,
  "UserID"           INTEGER,
  "DocTypeID"        INTEGER,
  "DocumentStatusID" INTEGER,
  "PhaseID"          INTEGER,
  "ComplexityID"     INTEGER,
  "Mandatory"        SMALLINT,
  "Name"             VARCHAR(255),
  "FileName"         TEXT,
  "Description"      TEXT,
  "DateCreated"      TIMESTAMP,
  "DateLastModified" TIMESTAMP,
  "DateLastAccessed" TIMESTAMP
);
CREATE INDEX "DocumentsProject" ON "Documents" ("ProjectID");

CREATE TABLE "Milestones" (
  "MilestoneID"     INTEGER NOT NULL PRIMARY KEY,
  "ProjectID"       INTEGER,
  "Name"            VARCHAR(255),
  "PercentComplete" REAL,
  "BaselineStart"   TIMESTAMP,
  "Start"           TIMESTAMP,
  "UniqueID"        INTEGER
);
CREATE INDEX "MilestonesProject" ON "Milestones" ("ProjectID");

CREATE TABLE "Options" (
  "OptionID" INTEGER NOT NULL PRIMARY KEY,
  "Category" VARCHAR(255),
  "Item"     VARCHAR(255),
  "Value"    TEXT
);
CREATE INDEX "OptionsItem" ON "Options" ("Category", "Item");

-- Wizard: the steps of the question-and-answer wizards; Mandatory is 1 or 0.
CREATE TABLE "Wizard" (
  "WizardID"     INTEGER NOT NULL PRIMARY KEY,
  "GroupName"    VARCHAR(255),
  "Step"         INTEGER,
  "Mandatory"    SMALLINT,
  "Name"         VARCHAR(255),
  "Description"  TEXT,
  "Type"         VARCHAR(255),
  "Question"     TEXT,
  "Action"       VARCHAR(255),
  "Help"         TEXT,
  "Table"        VARCHAR(255),
  "Field"        VARCHAR(255),
  "LimitLow"     DOUBLE PRECISION,
  "LimitHigh"    DOUBLE PRECISION,
  "PhaseID"      INTEGER,
  "ComplexityID" INTEGER
);

-- UniqueID: one counter per key column name; the last value handed out.
CREATE TABLE "UniqueID" (
  "UniqueName" VARCHAR(255) NOT NULL PRIMARY KEY,
  "UniqueID"   INTEGER
);

-- Lookup lists: key, Name and Active (1 usable, 0 not).
CREATE TABLE "ListProgrammes" (
  "ProgrammeID" INTEGER NOT NULL PRIMARY KEY,
  "Name"        VARCHAR(255),
  "Active"      SMALLINT
);
CREATE TABLE "ListGroups" (
  "GroupID" INTEGER NOT NULL PRIMARY KEY,
  "Name"    VARCHAR(255),
  "Active"  SMALLINT
);
CREATE TABLE "ListUnits" (
  "UnitID" INTEGER NOT NULL PRIMARY KEY,
  "Name"   VARCHAR(255),
  "Active" SMALLINT
);
CREATE TABLE "ListStatus" (
  "StatusID" INTEGER NOT NULL PRIMARY KEY,
  "Name"     VARCHAR(255),
  "Active"   SMALLINT
);
CREATE TABLE "ListPhases" (
  "PhaseID" INTEGER NOT NULL PRIMARY KEY,
  "Name"    VARCHAR(255),
  "Active"  SMALLINT
);
CREATE TABLE "ListDocumentStatus" (
  "DocumentStatusID" INTEGER NOT NULL PRIMARY KEY,
  "Name"             VARCHAR(255),
  "Active"           SMALLINT
);
CREATE TABLE "ListComplexity" (
  "ComplexityID" INTEGER NOT NULL PRIMARY KEY,
  "Name"         VARCHAR(255),
  "Active"       SMALLINT
);
CREATE TABLE "ListDocumentTypes" (
  "DocTypeID" INTEGER NOT NULL PRIMARY KEY,
  "Name"      VARCHAR(255),
  "Active"    SMALLINT
);
CREATE TABLE "ListMinuteType" (
  "MinuteStatusID" INTEGER NOT NULL PRIMARY KEY,
  "Name"           VARCHAR(255),
  "Active"         SMALLINT
);

-- Archive tables: every column of their source table, keys kept, never changed once written.
CREATE TABLE "ArchiveProjects" (
  "ProjectID"               INTEGER,
  "HistoryID"               INTEGER,
  "Name"                    VARCHAR(255),
  "ProgrammeID"             INTEGER,
  "StatusID"                INTEGER,
  "PhaseID"                 INTEGER,
  "GroupID"                 INTEGER,
  "UnitID"                  INTEGER,
  "Complexity"              REAL,
  "ComplexityID"            INTEGER,
  "Sponsor"                 VARCHAR(255),
  "Owner"                   VARCHAR(255),
  "Manager"                 VARCHAR(255),
  "Editors"                 TEXT,
  "Team"                    TEXT,
  "Goal"                    TEXT,
  "Objectives"              TEXT,
  "Scope"                   TEXT,
  "AcceptanceCriteria"      TEXT,
  "Notes"                   TEXT,
  "MSprojectDocumentID"     INTEGER,
  "Folder"                  VARCHAR(255),
  "Priority"                INTEGER,
  "NPV"                     DOUBLE PRECISION,
  "CapexCode"               VARCHAR(255),
  "TypeInCosts"             INTEGER,
  "RepLastSent"             TIMESTAMP,
  "RepReadFromProject"      INTEGER,
  "RepEmailTo"              TEXT,
  "RepPeriod"               INTEGER,
  "RepIssuesFlag"           INTEGER,
  "MinutesEmailTo"          TEXT,
  "MinutesLastSent"         TIMESTAMP,
  "MinutesPeriod"           INTEGER,
  "CreatedBy"               VARCHAR(255),
  "CreatedDate"             TIMESTAMP,
  "ModifiedBy"              VARCHAR(255),
  "ModifiedDate"            TIMESTAMP,
  "CompletedBy"             VARCHAR(255),
  "CompletedDate"           TIMESTAMP,
  "RefreshedBy"             VARCHAR(255),
  "RefreshedDate"           TIMESTAMP,
  "RefreshStatus"           TEXT,
  "ConfidenceCost"          REAL,
  "ConfidenceDuration"      REAL,
  "ConfidenceWork"          REAL,
  "ConfidenceMilestones"    REAL,
  "ConfidenceResources"     REAL,
  "ConfidenceProject"       REAL,
  "ConfidenceAdmin"         REAL,
  "AdminKPI"                REAL,
  "AdminKPIcount"           REAL,
  "AdminKPIdate"            TIMESTAMP,
  "OnTimeKPI"               REAL,
  "InCostKPI"               REAL,
  "BenefitsKPI"             REAL,
  "CustomerKPI"             REAL,
  "CompletionKPI"           REAL,
  "OnTimeComments"          TEXT,
  "InCostComments"          TEXT,
  "BenefitsComments"        TEXT,
  "CustomerComments"        TEXT,
  "RefreshDate"             TIMESTAMP,
  "ExpertOpinion"           TEXT,
  "RepSummary"              TEXT,
  "RepIssues"               TEXT,
  "RepWorkDone"             TEXT,
  "RepWorkToDo"             TEXT,
  "Title"                   VARCHAR(255),
  "Subject"                 VARCHAR(255),
  "Author"                  VARCHAR(255),
  "Company"                 VARCHAR(255),
  "KeyWords"                VARCHAR(255),
  "Comments"                TEXT,
  "ProjectStart"            TIMESTAMP,
  "ProjectFinish"           TIMESTAMP,
  "CreationDate"            TIMESTAMP,
  "LastSaveDate"            TIMESTAMP,
  "BaselineCost"            DOUBLE PRECISION,
  "BaselineDuration"        DOUBLE PRECISION,
  "BaselineWork"            DOUBLE PRECISION,
  "BaselineStart"           TIMESTAMP,
  "BaselineFinish"          TIMESTAMP,
  "ActualCost"              DOUBLE PRECISION,
  "ActualDuration"          DOUBLE PRECISION,
  "ActualWork"              DOUBLE PRECISION,
  "ActualStart"             TIMESTAMP,
  "ActualFinish"            TIMESTAMP,
  "PercentWorkComplete"     REAL,
  "PercentDurationComplete" REAL,
  "PercentCostComplete"     REAL,
  "NumberOfResources"       REAL,
  "ResourcesOverallocated"  REAL,
  "NumberOfTasks"           REAL,
  "NumberOfMilestones"      REAL,
  "RemainingCost"           REAL,
  "RemainingDuration"       REAL,
  "RemainingWork"           REAL,
  "FinishSlip"              REAL,
  "StartSlip"               REAL
);
CREATE INDEX "ArchiveProjectsProject" ON "ArchiveProjects" ("ProjectID");
CREATE TABLE "ArchiveHistory" (
  "HistoryID"               INTEGER,
  "ProjectID"               INTEGER,
  "Name"                    VARCHAR(255),
  "ProgrammeID"             INTEGER,
  "StatusID"                INTEGER,
  "PhaseID"                 INTEGER,
  "GroupID"                 INTEGER,
  "UnitID"                  INTEGER,
  "Complexity"              REAL,
  "ComplexityID"            INTEGER,
  "Sponsor"                 VARCHAR(255),
  "Owner"                   VARCHAR(255),
  "Manager"                 VARCHAR(255),
  "Editors"                 TEXT,
  "Team"                    TEXT,
  "Goal"                    TEXT,
  "Objectives"              TEXT,
  "Scope"                   TEXT,
  "AcceptanceCriteria"      TEXT,
  "Notes"                   TEXT,
  "MSprojectDocumentID"     INTEGER,
  "Folder"                  VARCHAR(255),
  "Priority"                INTEGER,
  "NPV"                     DOUBLE PRECISION,
  "CapexCode"               VARCHAR(255),
  "TypeInCosts"             INTEGER,
  "RepLastSent"             TIMESTAMP,
  "RepReadFromProject"      INTEGER,
  "RepEmailTo"              TEXT,
  "RepPeriod"               INTEGER,
  "RepIssuesFlag"           INTEGER,
  "MinutesEmailTo"          TEXT,
  "MinutesLastSent"         TIMESTAMP,
  "MinutesPeriod"           INTEGER,
  "CreatedBy"               VARCHAR(255),
  "CreatedDate"             TIMESTAMP,
  "ModifiedBy"              VARCHAR(255),
  "ModifiedDate"            TIMESTAMP,
  "CompletedBy"             VARCHAR(255),
  "CompletedDate"           TIMESTAMP,
  "RefreshedBy"             VARCHAR(255),
  "RefreshedDate"           TIMESTAMP,
  "RefreshStatus"           TEXT,
  "ConfidenceCost"          REAL,
  "ConfidenceDuration"      REAL,
  "ConfidenceWork"          REAL,
  "ConfidenceMilestones"    REAL,
  "ConfidenceResources"     REAL,
  "ConfidenceProject"       REAL,
  "ConfidenceAdmin"         REAL,
  "AdminKPI"                REAL,
  "AdminKPIcount"           REAL,
  "AdminKPIdate"            TIMESTAMP,
  "OnTimeKPI"               REAL,
  "InCostKPI"               REAL,
  "BenefitsKPI"             REAL,
  "CustomerKPI"             REAL,
  "CompletionKPI"           REAL,
  "OnTimeComments"          TEXT,
  "InCostComments"          TEXT,
  "BenefitsComments"        TEXT,
  "CustomerComments"        TEXT,
  "RefreshDate"             TIMESTAMP,
  "ExpertOpinion"           TEXT,
  "RepSummary"              TEXT,
  "RepIssues"               TEXT,
  "RepWorkDone"             TEXT,
  "RepWorkToDo"             TEXT,
  "Title"                   VARCHAR(255),
  "Subject"                 VARCHAR(255),
  "Author"                  VARCHAR(255),
  "Company"                 VARCHAR(255),
  "KeyWords"                VARCHAR(255),
  "Comments"                TEXT,
  "ProjectStart"            TIMESTAMP,
  "ProjectFinish"           TIMESTAMP,
  "CreationDate"            TIMESTAMP,
  "LastSaveDate"            TIMESTAMP,
  "BaselineCost"            DOUBLE PRECISION,
  "BaselineDuration"        DOUBLE PRECISION,
  "BaselineWork"            DOUBLE PRECISION,
  "BaselineStart"           TIMESTAMP,
  "BaselineFinish"          TIMESTAMP,
  "ActualCost"              DOUBLE PRECISION,
  "ActualDuration"          DOUBLE PRECISION,
  "ActualWork"              DOUBLE PRECISION,
  "ActualStart"             TIMESTAMP,
  "ActualFinish"            TIMESTAMP,
  "PercentWorkComplete"     REAL,
  "PercentDurationComplete" REAL,
  "PercentCostComplete"     REAL,
  "NumberOfResources"       REAL,
  "ResourcesOverallocated"  REAL,
  "NumberOfTasks"           REAL,
  "NumberOfMilestones"      REAL,
  "RemainingCost"           REAL,
  "RemainingDuration"       REAL,
  "RemainingWork"           REAL,
  "FinishSlip"              REAL,
  "StartSlip"               REAL
);
CREATE INDEX "ArchiveHistoryProject" ON "ArchiveHistory" ("ProjectID");
CREATE TABLE "ArchiveDocuments" (
  "DocumentID"       INTEGER,
  "ProjectID"        INTEGER,
  "UserID"           INTEGER,
  "DocTypeID"        INTEGER,
  "DocumentStatusID" INTEGER,
  "PhaseID"          INTEGER,
  "ComplexityID"     INTEGER,
  "Mandatory"        SMALLINT,
  "Name"             VARCHAR(255),
  "FileName"         TEXT,
  "Description"      TEXT,
  "DateCreated"      TIMESTAMP,
  "DateLastModified" TIMESTAMP,
  "DateLastAccessed" TIMESTAMP
);
CREATE INDEX "ArchiveDocumentsProject" ON "ArchiveDocuments" ("ProjectID");
CREATE TABLE "ArchiveMinutes" (
  "MinuteID"    INTEGER,
  "ProjectID"   INTEGER,
  "Type"        SMALLINT,
  "Name"        VARCHAR(255),
  "Description" TEXT,
  "Who"         VARCHAR(255),
  "StartDate"   TIMESTAMP,
  "DueBy"       TIMESTAMP,
  "DoneDate"    TIMESTAMP,
  "Pending"     SMALLINT,
  "Done"        SMALLINT,
  "Flag"        SMALLINT
);
CREATE INDEX "ArchiveMinutesProject" ON "ArchiveMinutes" ("ProjectID");
CREATE TABLE "ArchiveMilestones" (
  "MilestoneID"     INTEGER,
  "ProjectID"       INTEGER,
  "Name"            VARCHAR(255),
  "PercentComplete" REAL,
  "BaselineStart"   TIMESTAMP,
  "Start"           TIMESTAMP,
  "UniqueID"        INTEGER
);
CREATE INDEX "ArchiveMilestonesProject" ON "ArchiveMilestones" ("ProjectID");

-- Users: Password holds an Argon2id hash (empty: blank password), never a reversible form.
CREATE TABLE "Users" (
  "UserID"             INTEGER NOT NULL PRIMARY KEY,
  "Name"               VARCHAR(255),
  "Firstname"          VARCHAR(255),
  "Lastname"           VARCHAR(255),
  "Password"           TEXT,
  "PasswordChangeDate" TIMESTAMP,
  "Active"             SMALLINT,
  "ExpiryDate"         TIMESTAMP,
  "PasswordLifetime"   INTEGER,
  "PasswordRemember"   INTEGER,
  "PasswordMinLength"  INTEGER,
  "LogonFailCount"     SMALLINT,
  "LogonFailDate"      TIMESTAMP,
  "LogonLastDate"      TIMESTAMP,
  "Security"           INTEGER,
  "CreatedDate"        TIMESTAMP,
  "CreatedBy"          VARCHAR(255),
  "UpdatedDate"        TIMESTAMP,
  "UpdatedBy"          VARCHAR(255),
  "Fax"                VARCHAR(255),
  "Phone"              VARCHAR(255),
  "Email"              VARCHAR(255),
  "Company"            VARCHAR(255),
  "Description"        TEXT,
  "Address"            VARCHAR(255)
);
-- A user name is held once, whatever its letter case: a name held twice could
-- never log on, and parallel creations of one person must not both succeed.
CREATE UNIQUE INDEX "UsersName" ON "Users" (lower("Name"));

CREATE TABLE "PasswordHistory" (
  "PasswordID"   INTEGER NOT NULL PRIMARY KEY,
  "UserID"       INTEGER,
  "Password"     TEXT,
  "PasswordDate" TIMESTAMP
);
CREATE INDEX "PasswordHistoryUser" ON "PasswordHistory" ("UserID");

CREATE TABLE "Events" (
  "EventID" INTEGER NOT NULL PRIMARY KEY,
  "Date"    TIMESTAMP,
  "Type"    VARCHAR(255),
  "Code"    DOUBLE PRECISION,
  "Text"    TEXT
);

-- AdministerTables: the lookup lists the administrator may edit; flags are 1 or 0.
CREATE TABLE "AdministerTables" (
  "ListID"      INTEGER NOT NULL PRIMARY KEY,
  "Name"        VARCHAR(255),
  "Description" VARCHAR(255),
  "CanAddNew"   SMALLINT,
  "CanChangeID" SMALLINT,
  "CanDelete"   SMALLINT
);

-- ReportProjects: every project with the names of its lookup rows. A project
-- whose lookup ID has no row still appears, with an empty name.
-- ConfidenceSummary is the project's overall confidence, ConfidenceProject, as
-- a fraction from 0 to 1: the figure the project list's confidence filter
-- compares. It is that column itself, so it keeps the column's type.
CREATE VIEW "ReportProjects" AS SELECT
  p."ProjectID",
  p."HistoryID",
  p."Name",
  p."ProgrammeID",
  p."StatusID",
  p."PhaseID",
  p."GroupID",
  p."UnitID",
  p."Complexity",
  p."ComplexityID",
  p."Sponsor",
  p."Owner",
  p."Manager",
  p."Editors",
  p."Team",
  p."Goal",
  p."Objectives",
  p."Scope",
  p."AcceptanceCriteria",
  p."Notes",
  p."MSprojectDocumentID",
  p."Folder",
  p."Priority",
  p."NPV",
  p."CapexCode",
  p."TypeInCosts",
  p."RepLastSent",
  p."RepReadFromProject",
  p."RepEmailTo",
  p."RepPeriod",
  p."RepIssuesFlag",
  p."MinutesEmailTo",
  p."MinutesLastSent",
  p."MinutesPeriod",
  p."CreatedBy",
  p."CreatedDate",
  p."ModifiedBy",
  p."ModifiedDate",
  p."CompletedBy",
  p."CompletedDate",
  p."RefreshedBy",
  p."RefreshedDate",
  p."RefreshStatus",
  p."ConfidenceCost",
  p."ConfidenceDuration",
  p."ConfidenceWork",
  p."ConfidenceMilestones",
  p."ConfidenceResources",
  p."ConfidenceProject",
  p."ConfidenceAdmin",
  p."AdminKPI",
  p."AdminKPIcount",
  p."AdminKPIdate",
  p."OnTimeKPI",
  p."InCostKPI",
  p."BenefitsKPI",
  p."CustomerKPI",
  p."CompletionKPI",
  p."OnTimeComments",
  p."InCostComments",
  p."BenefitsComments",
  p."CustomerComments",
  p."RefreshDate",
  p."ExpertOpinion",
  p."RepSummary",
  p."RepIssues",
  p."RepWorkDone",
  p."RepWorkToDo",
  p."Title",
  p."Subject",
  p."Author",
  p."Company",
  p."KeyWords",
  p."Comments",
  p."ProjectStart",
  p."ProjectFinish",
  p."CreationDate",
  p."LastSaveDate",
  p."BaselineCost",
  p."BaselineDuration",
  p."BaselineWork",
  p."BaselineStart",
  p."BaselineFinish",
  p."ActualCost",
  p."ActualDuration",
  p."ActualWork",
  p."ActualStart",
  p."ActualFinish",
  p."PercentWorkComplete",
  p."PercentDurationComplete",
  p."PercentCostComplete",
  p."NumberOfResources",
  p."ResourcesOverallocated",
  p."NumberOfTasks",
  p."NumberOfMilestones",
  p."RemainingCost",
  p."RemainingDuration",
  p."RemainingWork",
  p."FinishSlip",
  p."StartSlip",
  lp."Name" AS "ProgrammeName",
  lg."Name" AS "GroupName",
  lu."Name" AS "UnitName",
  ls."Name" AS "StatusName",
  lh."Name" AS "PhaseName",
  p."ConfidenceProject" AS "ConfidenceSummary"
FROM "Projects" p
  LEFT JOIN "ListProgrammes" lp ON lp."ProgrammeID" = p."ProgrammeID"
  LEFT JOIN "ListGroups" lg ON lg."GroupID" = p."GroupID"
  LEFT JOIN "ListUnits" lu ON lu."UnitID" = p."UnitID"
  LEFT JOIN "ListStatus" ls ON ls."StatusID" = p."StatusID"
  LEFT JOIN "ListPhases" lh ON lh."PhaseID" = p."PhaseID";
-- only: postgresql
COMMENT ON COLUMN "ReportProjects"."ConfidenceSummary" IS 'ConfidenceProject: the overall confidence as a fraction from 0 to 1';

-- ReportMinutes: every minute with its project's name and its type's name.
CREATE VIEW "ReportMinutes" AS SELECT
  m."MinuteID",
  m."ProjectID",
  m."Type",
  m."Name",
  m."Description",
  m."Who",
  m."StartDate",
  m."DueBy",
  m."DoneDate",
  m."Pending",
  m."Done",
  m."Flag",
  p."Name" AS "ProjectName",
  lt."Name" AS "TypeName"
FROM "Minutes" m
  LEFT JOIN "Projects" p ON p."ProjectID" = m."ProjectID"
  LEFT JOIN "ListMinuteType" lt ON lt."MinuteStatusID" = m."Type";

-- ReportDocuments: every document with the names of its project, type and status.
CREATE VIEW "ReportDocuments" AS SELECT
  d."DocumentID",
  d."ProjectID",
  d."UserID",
  d."DocTypeID",
  d."DocumentStatusID",
  d."PhaseID",
  d."ComplexityID",
  d."Mandatory",
  d."Name",
  d."FileName",
  d."Description",
  d."DateCreated",
  d."DateLastModified",
  d."DateLastAccessed",
  p."Name" AS "ProjectName",
  lt."Name" AS "DocTypeName",
  ls."Name" AS "DocumentStatusName"
FROM "Documents" d
  LEFT JOIN "Projects" p ON p."ProjectID" = d."ProjectID"
  LEFT JOIN "ListDocumentTypes" lt ON lt."DocTypeID" = d."DocTypeID"
  LEFT JOIN "ListDocumentStatus" ls ON ls."DocumentStatusID" = d."DocumentStatusID";

-- Rows the system relies on. Status 0 and 1 count as active, 2 is on hold and
-- 3 finished; document type 1 marks report definitions and 2 templates; the
-- document status codes are the ones the document editor computes.
INSERT INTO "ListStatus" ("StatusID", "Name", "Active") VALUES
  (0, 'New', 1), (1, 'Current', 1), (2, 'On hold', 1), (3, 'Finished', 1);
INSERT INTO "ListDocumentTypes" ("DocTypeID", "Name", "Active") VALUES
  (0, 'Project document', 1), (1, 'Report', 1), (2, 'Template', 1);
INSERT INTO "ListDocumentStatus" ("DocumentStatusID", "Name", "Active") VALUES
  (0, 'Empty', 1), (1, 'Does not exist', 1), (2, 'Blank', 1), (3, 'Local', 1), (4, 'Network', 1);
INSERT INTO "ListPhases" ("PhaseID", "Name", "Active") VALUES
  (0, 'Proposal', 1), (1, 'Initiation', 1), (2, 'Planning', 1), (3, 'Execution', 1), (4, 'Closure', 1);
INSERT INTO "ListComplexity" ("ComplexityID", "Name", "Active") VALUES
  (0, 'Basic', 1), (1, 'Moderate', 1), (2, 'Complex', 1);
INSERT INTO "ListMinuteType" ("MinuteStatusID", "Name", "Active") VALUES
  (0, 'Action', 1), (1, 'Comment', 1), (2, 'Decision', 1);

-- The lists the administration program offers. Codes that the programs give a
-- meaning to (statuses, document statuses, minute types) keep their IDs and rows.
-- CanChangeID lets the list editor save at all (names, active flags, new rows),
-- so every list that may grow has it.
INSERT INTO "AdministerTables" ("ListID", "Name", "Description", "CanAddNew", "CanChangeID", "CanDelete") VALUES
  (1, 'ListProgrammes', 'Programmes that projects belong to', 1, 1, 1),
  (2, 'ListGroups', 'Groups that run projects', 1, 1, 1),
  (3, 'ListUnits', 'Business units that projects serve', 1, 1, 1),
  (4, 'ListPhases', 'Project phases', 1, 1, 0),
  (5, 'ListComplexity', 'Project complexity classes', 1, 1, 0),
  (6, 'ListDocumentTypes', 'Document types', 1, 1, 0),
  (7, 'ListStatus', 'Project statuses', 0, 0, 0),
  (8, 'ListDocumentStatus', 'Document statuses', 0, 0, 0),
  (9, 'ListMinuteType', 'Kinds of minute', 0, 0, 0);

-- Counters start above the seeded keys, so the next row added gets a free ID;
-- the tables that start empty have theirs at 0, so the administration's
-- counter check finds nothing to correct on a new database.
INSERT INTO "UniqueID" ("UniqueName", "UniqueID") VALUES
  ('StatusID', 3), ('DocTypeID', 2), ('DocumentStatusID', 4), ('PhaseID', 4),
  ('ComplexityID', 2), ('MinuteStatusID', 2), ('ListID', 9),
  ('ProjectID', 0), ('MinuteID', 0), ('MilestoneID', 0), ('HistoryID', 0),
  ('DocumentID', 0), ('OptionID', 0), ('EventID', 0), ('PasswordID', 0);
