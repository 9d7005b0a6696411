"""What is asked of databases that cannot be meant: options, addresses and packages."""

from __future__ import annotations

from pathlib import Path

import pytest

from support.command import fail, succeed
from support.databases import (
    KEYS,
    Post,
    Trial,
    shop,
    shown,
)


def test_a_database_that_is_not_there() -> None:
    assert fail("replace sqlite:///none.db --secret s", 1) == "There is no database none.db."
    assert fail("replace sqlite:///none.db --dry-run", 1) == "There is no database none.db."
    assert fail("replace sqlite://// --dry-run", 1) == "There is no database /."
    Path("shop.db").touch()
    assert fail("replace sqlite:///shpo.db --dry-run", 1) == (
        "There is no database shpo.db. Did you mean 'shop.db'?"
    )


def test_a_database_in_which_nobody_is(trial: Trial) -> None:
    trial.run("CREATE TABLE colours (id integer PRIMARY KEY, colour text)")
    trial.add("colours", [(1, "red"), (2, "blue")])
    told = fail(f"replace '{trial.address}' --secret s", 1)
    schema = "public" if isinstance(trial, Post) else "main"
    assert told == (
        f"No people were found in schema '{schema}' of {shown(trial)}: name tables, by --table. Its"
        " tables are: 'colours'."
    )


def test_a_database_without_tables(trial: Trial) -> None:
    schema = "public" if isinstance(trial, Post) else "main"
    assert fail(f"replace '{trial.address}' --secret s", 1) == (
        f"No people were found in schema '{schema}' of {shown(trial)}: it has no tables."
    )


def test_a_table_that_is_named_with_its_schema(trial: Trial) -> None:
    trial.run("CREATE TABLE colours (id integer PRIMARY KEY, colour text)")
    schema = "public" if isinstance(trial, Post) else "main"
    told = f"{shown(trial)} has no table '{schema}.colours' in schema '{schema}'. Is it "
    there = " Its tables are: 'colours'."
    assert fail(f"replace '{trial.address}' --table {schema}.colours --secret s", 1) == (
        f"{told}--schema {schema} --table colours?{there}"
    )
    sign = "&" if isinstance(trial, Post) else "?"
    line = f"fit '{trial.address}{sign}table={schema}.colours' -o m.json"
    told = told.replace(" has", f"?table={schema}.colours has")
    assert fail(line, 1) == f"{told}?table=colours&schema={schema}?{there}"


def test_what_is_asked_of_a_table_outside_the_run(trial: Trial) -> None:
    shop(trial)
    line = (
        f"replace '{trial.address}' --table customers --key customers.id --key orders.customer_id"
    )
    note = "vantrel: note: orders stays, whatever is asked of it: it is not among the tables of the run.\n"
    assert note in succeed(f"{line} --secret s").stderr
    assert note in succeed(f"{line} --write-plan plan.toml").stderr
    assert note in succeed(f"{line} --secret s --plan plan.toml").stderr
    told = succeed(f"replace '{trial.address}' {KEYS}").stderr
    assert "whatever is asked" not in told


@pytest.mark.parametrize("line", ["fit {} -o m.json", "report {} b.csv -o r.html"])
def test_options_of_files(line: str) -> None:
    told = "Only files make use of --separator, --encoding: leave that out for tables of databases."
    line = line.format("sqlite:///a.db?table=t")
    assert fail(f"{line} --separator ; --encoding cp1252", 2) == told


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
        "sqlite:///a.db --separator tab --secret s",
        "Only files make use of --separator: leave that out for tables of databases.",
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


def test_a_server_that_is_not_there(tmp_path: Path) -> None:
    told = fail(f"replace 'postgresql://me@/db?host={tmp_path}' --secret s", 1)
    assert told.endswith("accepting connections on that socket?")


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
