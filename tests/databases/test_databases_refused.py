"""What is refused of databases, in one line and before anything is changed."""

from __future__ import annotations

import re
import signal
import sqlite3
import subprocess
import time
from collections.abc import Callable
from contextlib import closing
from pathlib import Path

import pytest

from support.command import command_line, fail, succeed
from support.databases import Lite, Post, Trial, contents, shop
from vantrel.databases import postgresql, sqlite

KEYS = "--key customers.id --key orders.customer_id --secret s"


def refused(trial: Trial, options: str) -> str:
    """The one line of a run that changes nothing, without what differs between databases."""
    before = contents(trial)
    line = fail(f"replace '{trial.address}' {options}", 1)
    assert contents(trial) == before
    assert not Path("s").exists()
    return (
        line.replace(shown(trial), "ADDRESS")
        .replace("'public'", "SCHEMA")
        .replace("'main'", "SCHEMA")
    )


def shown(trial: Trial) -> str:
    return trial.address.partition("?")[0]


REFUSED = [
    (
        "--table custmers --secret s",
        "ADDRESS has no table 'custmers' in schema SCHEMA. Did you mean 'customers'? Its tables"
        " are: 'customers', 'lonely', 'orders', 'shown'.",
    ),
    (
        "--schema publik --table customers --secret s",
        "ADDRESS has no schema 'publik'.",
    ),
    (
        "--table lonely --secret s",
        "Table 'lonely' has no primary key, by which its rows would be found again: give it one.",
    ),
    (
        "--table shown --secret s",
        "Table 'shown' is a view: name the tables that it shows.",
    ),
    (
        "--table customers --key id --other id=hash --secret s",
        "Column 'id' of table 'customers' cannot be changed: rows are found by it, as a part of the"
        " primary key. --other id=keep keeps it.",
    ),
    (
        "--table orders --key customer_id --other customer_id=hash --secret s",
        "Column 'customer_id' of table 'orders' cannot be changed: it refers to customers.id."
        " --other customer_id=keep keeps it.",
    ),
    (
        "--table customers --key id --column password=twice --secret s",
        "Column 'twice' of table 'customers' cannot be changed: the database makes its values."
        " --keep password keeps it.",
    ),
    (
        "--table customers --key id --column username=code --secret s",
        "Column 'code' of table 'customers' cannot be changed: lonely.code refers to it."
        " --keep username keeps it.",
    ),
    (
        "--table customers --key id --other born=hash --secret s",
        "Column 'born' of table 'customers' is of type DATE: only texts and whole numbers can be"
        " hashed.",
    ),
    (
        "--table customers --key id --column mobile_number=short --secret s",
        "Column 'short' holds 4 characters, and what is made for it has up to ",
    ),
    (
        "--table customers --key idd --secret s",
        "Table customers has no column 'idd' for the key. Did you mean 'id'? Its columns are: ",
    ),
    (
        "--table customers --key id --other sex=fake:sentence --secret s",
        "Column 'sex' tells the gender of people, which made-up ones have, too: keep or blank it.",
    ),
]


@pytest.fixture
def full(trial: Trial) -> Trial:
    """A shop with things that cannot be changed."""
    shop(
        trial,
        "code varchar(9) UNIQUE, short varchar(4) DEFAULT '1234',"
        " twice integer GENERATED ALWAYS AS (7) STORED",
    )
    trial.run(
        "CREATE TABLE lonely (full_name text, code varchar(9) REFERENCES customers (code));"
        "CREATE VIEW shown AS SELECT * FROM customers;"
        "UPDATE customers SET code = 'n' || id"
    )
    return trial


@pytest.mark.parametrize(("options", "message"), REFUSED, ids=[each[0] for each in REFUSED])
def test_what_cannot_be_done(full: Trial, options: str, message: str) -> None:
    told = refused(full, options)
    assert told.startswith(message)


def test_a_database_that_is_not_there() -> None:
    assert fail("replace sqlite:///none.db --secret s", 1) == "There is no database none.db."
    assert fail("replace sqlite:///none.db --dry-run", 1) == "There is no database none.db."


def test_a_database_in_which_nobody_is(trial: Trial) -> None:
    trial.run("CREATE TABLE colours (id integer PRIMARY KEY, colour text)")
    trial.add("colours", [(1, "red"), (2, "blue")])
    told = fail(f"replace '{trial.address}' --secret s", 1)
    schema = "public" if isinstance(trial, Post) else "main"
    assert told == (
        f"No people were found in schema '{schema}' of {shown(trial)}: name tables, by --table. Its"
        " tables are: 'colours'."
    )


USAGE = [
    (
        "sqlite:///a.db -o out.csv",
        "Tables of a database are changed in place: leave -o out.",
    ),
    (
        "sqlite:///a.db people.csv",
        "Name one database and no files: --table names tables of it.",
    ),
    (
        "sqlite:///a.db --dry-run --record r.json",
        "Nothing is changed, so there is nothing to record: leave --record out.",
    ),
    (
        "people.csv -o out.csv --table t --dry-run",
        "Only databases make use of --table, --dry-run: name the address of one, or leave that"
        " out.",
    ),
]


@pytest.mark.parametrize(("options", "message"), USAGE, ids=[each[0] for each in USAGE])
def test_options_that_do_not_go_together(options: str, message: str) -> None:
    assert fail(f"replace {options}", 2) == message


@pytest.mark.parametrize(
    ("package", "address"), [("sqlalchemy", "sqlite:///a.db"), ("psycopg", "postgresql://h/db")]
)
def test_a_package_that_is_missing(
    monkeypatch: pytest.MonkeyPatch, package: str, address: str
) -> None:
    monkeypatch.setattr("vantrel.databases.address.find_spec", lambda name: name != package or None)
    assert fail(f"replace {address} --dry-run", 1) == (
        f"A database needs {package}: pip install 'vantrel[database]'."
    )


ADDRESSES = [
    (
        "mysql://me:hidden@h/db",
        "mysql:// leads to no database that is known. Addresses are of the form"
        " postgresql://host/database or sqlite:///file.db.",
    ),
    (
        "postgresq://me:hidden@h/db",
        "postgresq:// leads to no database that is known. Did you mean 'postgresql'? Addresses are"
        " of the form postgresql://host/database or sqlite:///file.db.",
    ),
    (
        "postgresql://me:hidden@h",
        "The address names no database: write it as postgresql://host/database or"
        " sqlite:///file.db.",
    ),
    (
        "postgresql://me:hidden@h:port/db",
        "The address names no database: write it as postgresql://host/database or"
        " sqlite:///file.db.",
    ),
    (
        "postgresql://me:hid@den@h/db",
        "The address has more than one @: write those of a password as %40.",
    ),
    (
        "postgresql://me:hidden@h/db?table=t",
        "postgresql://me@h/db?table=t names a table or a schema: name them by --table and --schema"
        " here.",
    ),
]


@pytest.mark.parametrize(("address", "message"), ADDRESSES, ids=[each[0] for each in ADDRESSES])
def test_addresses_of_no_database(address: str, message: str) -> None:
    assert fail(f"replace {address} --secret s", 1) == message


def test_what_would_not_fit_is_made_to_fit(trial: Trial) -> None:
    shop(trial, "nick varchar(12), full_name varchar(9), street varchar(6)")
    trial.run("UPDATE customers SET nick = 'n' || id, full_name = 'x', street = 'y'")
    if isinstance(trial, Post):
        trial.run("ALTER TABLE customers ALTER email TYPE varchar(24)")
    succeed(
        f"replace '{trial.address}' --table customers {KEYS} --column username=nick"
        " --column fullname=full_name --other street=fake:street_address"
    )
    rows = trial.rows("SELECT nick, full_name, street, email, first_name FROM customers")
    assert {(len(nick), nick[1]) for nick, *_ in rows} == {(12, ".")}
    assert len({nick for nick, *_ in rows}) == 30
    for _, full_name, street, email, first in rows:
        assert 0 < len(full_name) <= 9
        assert first.startswith(full_name) or full_name.startswith(first)
        assert 0 < len(street) <= 6
        if isinstance(trial, Post):
            assert len(email) <= 24
            assert email.endswith(".example")


def test_values_that_change_places(trial: Trial) -> None:
    """Of a column of few values each is the new one of some other row."""
    shop(trial, "digit varchar(1) UNIQUE")
    trial.run(
        "DELETE FROM orders; DELETE FROM customers WHERE id > 9; UPDATE customers SET digit = id"
    )
    options = f"--table customers {KEYS} --other digit=hash"
    told = refused(trial, options)
    if isinstance(trial, Lite):
        assert told == "ADDRESS: UNIQUE constraint failed: customers.digit: nothing was changed."
        return
    assert told == (
        'ADDRESS: duplicate key value violates unique constraint "customers_digit_key": nothing was'
        " changed. Where it is DEFERRABLE, rows may change places."
    )
    trial.run(
        "ALTER TABLE customers DROP CONSTRAINT customers_digit_key;"
        "ALTER TABLE customers ADD UNIQUE (digit) DEFERRABLE"
    )
    succeed(f"replace '{trial.address}' {options}")
    assert len({digit for (digit,) in trial.rows("SELECT digit FROM customers")}) == 9


def test_what_is_checked_at_the_end_is_checked_before_anything_is_written(post: Post) -> None:
    shop(post, "town text, UNIQUE (town) DEFERRABLE INITIALLY DEFERRED")
    post.run("UPDATE customers SET town = id::text")
    options = f"--table customers {KEYS} --record r.json --other town=fake:prefix"
    assert refused(post, options) == (
        'ADDRESS: duplicate key value violates unique constraint "customers_town_key": nothing was'
        " changed. Where it is DEFERRABLE, rows may change places."
    )
    assert not Path("r.json").exists()


def test_a_failure_in_the_second_table_leaves_the_first_as_it_was(trial: Trial) -> None:
    shop(trial)
    if isinstance(trial, Post):
        trial.run(
            "CREATE FUNCTION no() RETURNS trigger LANGUAGE plpgsql AS"
            " 'BEGIN RAISE EXCEPTION ''not here''; END';"
            "CREATE TRIGGER no BEFORE UPDATE ON orders FOR EACH ROW EXECUTE FUNCTION no()"
        )
    else:
        trial.run(
            "CREATE TRIGGER no BEFORE UPDATE ON orders WHEN OLD.number = 50"
            " BEGIN SELECT RAISE(FAIL, 'not here'); END"
        )
    assert refused(trial, f"--table customers --table orders {KEYS}") == "ADDRESS: not here."


def test_rows_that_are_kept_from_being_changed(trial: Trial) -> None:
    shop(trial)
    if isinstance(trial, Post):
        trial.run(
            "CREATE FUNCTION no() RETURNS trigger LANGUAGE plpgsql AS"
            " 'BEGIN RETURN CASE WHEN OLD.id <> 7 THEN NEW END; END';"
            "CREATE TRIGGER no BEFORE UPDATE ON customers FOR EACH ROW EXECUTE FUNCTION no()"
        )
    else:
        trial.run(
            "CREATE TRIGGER no BEFORE UPDATE ON customers WHEN OLD.id = 7"
            " BEGIN SELECT RAISE(IGNORE); END"
        )
    assert refused(trial, f"--table customers {KEYS}") == (
        "Table 'customers': of 30 rows the database changed 29, so nothing was changed. A trigger or"
        " a rule may keep the others, or they have no primary key."
    )


def test_people_who_are_still_named(trial: Trial) -> None:
    shop(trial)
    before = contents(trial)
    told = fail(f"replace '{trial.address}' --table customers {KEYS} --fail-on-leak", 3)
    assert told.startswith(
        "Nothing was written, as people are still named. customers: Column 'note':"
    )
    assert contents(trial) == before


IN_USE = "ADDRESS: a table is in use by another connection: try again when that has ended."


def test_a_table_in_use(post: Post, monkeypatch: pytest.MonkeyPatch) -> None:
    shop(post)
    quick = postgresql._SETTINGS.replace("10s", "100ms")
    monkeypatch.setattr(postgresql, "_SETTINGS", quick)
    with post.connect() as other, other.transaction():
        other.execute("UPDATE customers SET note = note")
        assert refused(post, f"--table customers {KEYS}") == IN_USE


def test_a_file_in_use(lite: Lite, monkeypatch: pytest.MonkeyPatch) -> None:
    shop(lite)
    monkeypatch.setattr(sqlite, "_SECONDS", 0.1)
    with closing(sqlite3.connect(lite.file, isolation_level=None)) as other:
        other.execute("BEGIN IMMEDIATE")
        assert refused(lite, f"--table customers {KEYS}") == IN_USE


def test_rights(post: Post) -> None:
    shop(post)
    post.run(
        "DROP ROLE IF EXISTS clerk; CREATE ROLE clerk LOGIN; GRANT SELECT ON customers TO clerk"
    )
    line = f"replace '{post.address_of('clerk')}' --table customers {KEYS}"
    assert fail(line, 1) == (
        "Table 'customers' cannot be changed: the user of the address lacks the right UPDATE on it."
    )
    post.run("GRANT UPDATE ON customers TO clerk")
    post.run(
        "ALTER TABLE customers ENABLE ROW LEVEL SECURITY; CREATE POLICY own ON customers USING (id < 9)"
    )
    assert fail(line, 1) == (
        f"postgresql://clerk@/{post.name}: query would be affected by row-level security policy for"
        ' table "customers".'
    )
    post.run("ALTER TABLE customers DISABLE ROW LEVEL SECURITY")
    succeed(line)


def test_parts_of_tables(post: Post) -> None:
    columns = "(id integer PRIMARY KEY, email text)"
    post.run(
        f"CREATE TABLE whole {columns} PARTITION BY RANGE (id);"
        "CREATE TABLE part PARTITION OF whole FOR VALUES FROM (0) TO (9);"
        f"CREATE TABLE heirs {columns}; CREATE TABLE heir () INHERITS (heirs);"
        "CREATE MATERIALIZED VIEW seen AS SELECT * FROM heirs"
    )
    post.add("whole", [(1, "a@b.org")])
    line = f"replace '{post.address}' --secret s"
    assert fail(f"{line} --table part", 1) == (
        "Table 'part' is a part of another table: name the whole table."
    )
    assert fail(f"{line} --table heirs", 1) == (
        "Table 'heirs' has tables that inherit from it, whose rows are no rows of its key."
    )
    assert fail(f"{line} --table seen", 1) == (
        "Table 'seen' is a view: name the tables that it shows."
    )
    post.run("DROP TABLE heirs CASCADE")
    assert succeed(line).stdout.count("in place") == 1
    ((email,),) = post.rows("SELECT email FROM part")
    assert email.endswith(".example")


def test_what_a_constraint_forbids(post: Post) -> None:
    shop(post)
    post.run("ALTER TABLE customers ADD CHECK (email LIKE '%@qb.org')")
    assert refused(post, f"--table customers {KEYS}") == (
        'ADDRESS: new row for relation "customers" violates check constraint'
        ' "customers_email_check".'
    )


def test_nothing_is_left_of_a_killed_run(post: Post) -> None:
    shop(post)
    before = contents(post)
    post.run(
        "CREATE FUNCTION slow() RETURNS trigger LANGUAGE plpgsql AS"
        " 'BEGIN PERFORM pg_sleep(0.05); RETURN NEW; END';"
        "CREATE TRIGGER slow BEFORE UPDATE ON orders FOR EACH ROW EXECUTE FUNCTION slow()"
    )
    line = f"replace '{post.address}' --table customers --table orders {KEYS}"
    with subprocess.Popen(
        command_line(line), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
    ) as process:
        _until(lambda: bool(_updates(post)))
        process.kill()
    _until(lambda: not _updates(post))
    assert contents(post) == before
    assert process.returncode == -signal.SIGKILL


def _updates(post: Post) -> list[tuple[object, ...]]:
    return post.rows(
        f"SELECT 1 FROM pg_stat_activity WHERE datname = '{post.name}' AND state = 'active'"
        ' AND query LIKE \'UPDATE "public"."orders"%\''
    )


def _until(is_so: Callable[[], bool]) -> None:
    for _ in range(600):
        if is_so():
            return
        time.sleep(0.05)
    raise AssertionError("It did not come about")


def test_rows_without_a_primary_key(lite: Lite) -> None:
    """SQLite takes them, in any number, where a key is not of integers alone."""
    shop(lite)
    lite.run("CREATE TABLE people (id text PRIMARY KEY, first_name text, last_name text)")
    lite.add("people", [(None, "Anna", "Abel"), (None, "Bert", "Beck"), ("NULL", "Cleo", "Cox")])
    assert refused(lite, "--table people --secret s") == (
        "Table 'people': of 3 rows the database changed 1, so nothing was changed. A trigger or a"
        " rule may keep the others, or they have no primary key."
    )


@pytest.mark.parametrize(
    ("declared", "value", "why"),
    [
        ("integer", "207946000", 'value "..." is out of range for type integer'),
        ("json", "1", "invalid input syntax for type json"),
    ],
)
def test_a_column_that_cannot_hold_what_is_made_is_named(
    post: Post, declared: str, value: str, why: str
) -> None:
    shop(post, f'"second phone" {declared}')
    post.run(f"UPDATE customers SET \"second phone\" = '{value}', mobile = NULL")
    options = f"--table customers {KEYS} --column 'mobile_number=second phone'"
    told = re.sub('".*"', '"..."', refused(post, options))
    assert told == (
        f"Column 'second phone' of table 'customers' cannot hold what is made for it: {why}."
    )


def test_what_refers_from_another_schema(post: Post) -> None:
    """Its key is told without the schema, which is on the search path."""
    shop(post)
    post.run(
        "CREATE SCHEMA more;"
        "CREATE TABLE more.mails (id integer PRIMARY KEY, mail text REFERENCES customers (email))"
    )
    assert refused(post, f"--table customers {KEYS}") == (
        "Column 'email' of table 'customers' cannot be changed: mails.mail refers to it."
        " --keep email keeps it."
    )
