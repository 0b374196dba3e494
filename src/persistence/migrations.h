#pragma once

#include <string_view>

// The schema scripts of the history store. SQLite keeps these texts (from the table or index name on) as the
// schema in the file, so they must never change once released: a new schema version gets a new script.

namespace quorvane::persistence {

inline constexpr int kSchemaVersion1 = 1;
inline constexpr int kSchemaVersion2 = 2;

inline constexpr std::string_view kCreateSchemaMigrations = R"sql(CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER PRIMARY KEY NOT NULL,
    applied_at TEXT NOT NULL
);)sql";

// Version 1: the version table, the clipboard items with their first 14 columns, two indexes, the settings.
inline constexpr std::string_view kMigration1 = R"sql(CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER PRIMARY KEY NOT NULL,
    applied_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS clipboard_items (
    id TEXT PRIMARY KEY NOT NULL,
    content_hash TEXT NOT NULL,
    kind TEXT NOT NULL,
    plain_text TEXT,
    rich_text TEXT,
    image_path TEXT,
    source_app_id TEXT,
    source_app_name TEXT,
    created_at TEXT NOT NULL,
    last_copied_at TEXT NOT NULL,
    copy_count INTEGER NOT NULL DEFAULT 1,
    is_pinned INTEGER NOT NULL DEFAULT 0,
    is_sensitive INTEGER NOT NULL DEFAULT 0,
    byte_size INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX IF NOT EXISTS idx_clipboard_items_last_copied ON clipboard_items (last_copied_at DESC);

CREATE INDEX IF NOT EXISTS idx_clipboard_items_content_hash ON clipboard_items (content_hash);

CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL
);)sql";

static_assert(kMigration1.starts_with(kCreateSchemaMigrations));

// Version 2: six more item columns (not guarded: each fails on a table that already has it), snippets,
// collections with their memberships, and the secret-expiry index.
inline constexpr std::string_view kMigration2 = R"sql(ALTER TABLE clipboard_items ADD COLUMN device_origin TEXT;

ALTER TABLE clipboard_items ADD COLUMN color_hex TEXT;

ALTER TABLE clipboard_items ADD COLUMN link_title TEXT;

ALTER TABLE clipboard_items ADD COLUMN secret_kind TEXT;

ALTER TABLE clipboard_items ADD COLUMN secret_expires_at TEXT;

ALTER TABLE clipboard_items ADD COLUMN ocr_text TEXT;

CREATE TABLE IF NOT EXISTS snippets (
    id TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS collections (
    id TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    color TEXT NOT NULL,
    created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS collection_items (
    collection_id TEXT NOT NULL,
    item_id TEXT NOT NULL,
    added_at TEXT NOT NULL,
    PRIMARY KEY (collection_id, item_id),
    FOREIGN KEY (collection_id) REFERENCES collections(id) ON DELETE CASCADE,
    FOREIGN KEY (item_id) REFERENCES clipboard_items(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_clipboard_items_secret_expiry ON clipboard_items (secret_expires_at);)sql";

inline constexpr std::string_view kPragmas = "PRAGMA foreign_keys = ON;\nPRAGMA journal_mode = WAL;";

}  // namespace quorvane::persistence
