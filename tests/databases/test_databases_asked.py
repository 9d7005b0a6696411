"""What is asked of databases that cannot be meant: options, addresses and packages."""

from __future__ import annotations

import pytest

from support.command import fail
from support.databases import (
    Post,
    Trial,
    shown,
)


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
