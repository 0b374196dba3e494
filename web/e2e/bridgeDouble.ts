// A test double of the window shell's page object, injected into the built page before its script runs. It
// keeps an in-memory history and settings (the settings survive a page reload through localStorage), answers
// the commands the interface calls, records every call in `window.__double.calls`, and lets the test fire
// events (`window.__double.fire`). Events emitted by one page reach the other pages of the same browser
// context through the harness's relay, as the shell sends events to every window.
//
// `installBridgeDouble` runs inside the page: it may use nothing from outside its own body.

import type { HistorySeed } from "./history";

export interface DoubleOptions {
  label: string;
  seed: HistorySeed;
  settings: Record<string, unknown>;
  visible: boolean;
  geometry: Record<string, unknown>;
  /** Commands that fail with this text instead of answering. */
  failing: Record<string, string>;
  pasteOutcome: { pasted: boolean; error: string | null };
}

export function installBridgeDouble(options: DoubleOptions) {
  const started = Date.now();
  const iso = (ms: number) => new Date(ms).toISOString();
  const stored = localStorage.getItem("double-settings");
  const settings: Record<string, unknown> = stored ? JSON.parse(stored) : { ...options.settings };
  const items = options.seed.items.map((entry) => {
    const { age_s, ...rest } = entry;
    const when = iso(started - age_s * 1000);
    const expires =
      typeof rest.secret_expires_at === "string" && rest.secret_expires_at.startsWith("+")
        ? iso(started + Number(rest.secret_expires_at.slice(1)) * 1000)
        : rest.secret_expires_at;
    return { ...rest, created_at: when, last_copied_at: when, secret_expires_at: expires };
  });
  const snippets = options.seed.snippets.map((snippet) => ({ ...snippet }));
  const collections = options.seed.collections.map((collection) => ({ ...collection, item_ids: [...collection.item_ids] }));
  const calls: { command: string; args: any }[] = [];
  const listeners = new Map<number, { event: string; handler: (payload: unknown) => void }>();
  let nextId = 1;

  const deliver = (event: string, payload: unknown) => {
    for (const entry of [...listeners.values()]) if (entry.event === event) entry.handler(structuredClone(payload));
  };
  const emitAll = (event: string, payload: unknown) => {
    deliver(event, payload);
    (window as any).__relayEvent?.(event, payload);
  };

  const snapshot = () => {
    const counted = {
      item_count: items.length,
      approx_bytes: items.reduce((sum, entry) => sum + entry.byte_size, 0),
      pinned_count: items.filter((entry) => entry.is_pinned).length,
      image_count: items.filter((entry) => entry.kind === "image").length,
      secret_count: items.filter((entry) => entry.is_sensitive).length,
    };
    return { ...settings, ...counted };
  };
  const persist = () => localStorage.setItem("double-settings", JSON.stringify(settings));
  const find = (id: string) => {
    const found = items.find((entry) => entry.id === id);
    if (!found) throw "item not found";
    return found;
  };
  const outcome = () => ({ ...options.pasteOutcome });
  const closeShelf = () => emitAll("shelf-close", null);

  const answers: Record<string, (args: any) => unknown> = {
    get_app_settings: () => snapshot(),
    update_app_settings: ({ patch }) => {
      for (const [key, value] of Object.entries(patch)) if (value !== null && key in settings) settings[key] = value;
      persist();
      const next = snapshot();
      emitAll("settings-changed", next);
      return next;
    },
    complete_onboarding: () => {
      settings.onboarding_complete = true;
      persist();
      return snapshot();
    },
    set_capture_enabled: ({ enabled }) => {
      settings.capture_enabled = enabled;
      persist();
      return enabled;
    },
    list_history: ({ query, collectionId }) => {
      const needle = typeof query === "string" ? query.toLowerCase() : null;
      const members = collectionId ? collections.find((c) => c.id === collectionId)?.item_ids ?? [] : null;
      return items.filter(
        (entry) =>
          (needle === null ||
            [entry.plain_text, entry.source_app_name, entry.ocr_text, entry.link_title].some((field) =>
              (field ?? "").toLowerCase().includes(needle),
            )) &&
          (members === null || members.includes(entry.id)),
      );
    },
    get_item: ({ id }) => find(id),
    list_snippets: () => snippets,
    list_collections: () =>
      collections.map(({ item_ids, ...collection }) => ({ ...collection, item_count: item_ids.length })),
    set_item_pinned: ({ id, pinned }) => {
      const found = find(id);
      found.is_pinned = pinned;
      return found;
    },
    delete_item: ({ id }) => {
      find(id);
      items.splice(items.findIndex((entry) => entry.id === id), 1);
      return null;
    },
    update_item_text: ({ id, text }) => {
      if (text.trim() === "") throw "invalid input: text required";
      const found = find(id);
      found.plain_text = text;
      found.content_hash = `edited-${nextId++}`;
      return found;
    },
    copy_item_to_clipboard: ({ id }) => find(id),
    copy_ocr_text: ({ id }) => (find(id), null),
    paste_item: ({ id }) => (find(id), closeShelf(), outcome()),
    paste_items_joined: () => (closeShelf(), outcome()),
    paste_items_one_by_one: () => (closeShelf(), outcome()),
    paste_snippet: () => (closeShelf(), outcome()),
    create_snippet: ({ draft }) => {
      const snippet = { id: `snip-${nextId++}`, ...draft, created_at: iso(Date.now()), updated_at: iso(Date.now()) };
      snippets.unshift(snippet);
      return snippet;
    },
    create_collection: ({ draft }) => {
      const collection = { id: `col-${nextId++}`, name: draft.name, color: draft.color ?? "#3EE8F4", created_at: "", item_count: 0, item_ids: [] as string[] };
      collections.push(collection);
      return collection;
    },
    delete_collection: ({ id }) => {
      collections.splice(collections.findIndex((c) => c.id === id), 1);
      return null;
    },
    add_to_collection: ({ collectionId, itemId }) => {
      const collection = collections.find((c) => c.id === collectionId);
      if (collection && !collection.item_ids.includes(itemId)) collection.item_ids.push(itemId);
      return null;
    },
    clear_unpinned_history: () => {
      const before = items.length;
      const kept = items.filter((entry) => entry.is_pinned);
      items.splice(0, items.length, ...kept);
      return before - kept.length;
    },
    purge_secrets: () => {
      const before = items.length;
      const kept = items.filter((entry) => !entry.is_sensitive);
      items.splice(0, items.length, ...kept);
      return before - kept.length;
    },
    file_preview: ({ path }) => {
      if (path.endsWith(".zip") || !path.includes(".")) throw "unsupported clipboard payload";
      return `/cache/previews/${encodeURIComponent(path)}.png`;
    },
    start_item_drag: () => null,
    get_shelf_geometry: () => options.geometry,
    hide_shelf: () => (closeShelf(), null),
    engage_shelf: () => null,
    request_accessibility: () => null,
    close_settings_window: () => null,
  };

  const bridge = {
    label: options.label,
    async invoke(command: string, args: unknown) {
      calls.push({ command, args: structuredClone(args) });
      if (command in options.failing) throw options.failing[command];
      const answer = answers[command];
      if (!answer) throw `Command ${command} not found`;
      return structuredClone(answer(args));
    },
    async listen(event: string, handler: (payload: unknown) => void) {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return id;
    },
    async unlisten(id: number) {
      listeners.delete(id);
    },
    async emit(event: string, payload: unknown) {
      emitAll(event, payload ?? null);
    },
    async isVisible() {
      return options.visible;
    },
    convertFileSrc(path: string) {
      // Encoded whole, as the shell's asset URLs are.
      return `http://quorvane.test/asset/${encodeURIComponent(path)}`;
    },
  };
  Object.defineProperty(window, "__QUORVANE_SHELL__", { value: bridge });
  Object.defineProperty(window, "__double", {
    value: {
      calls,
      items,
      fire: (event: string, payload: unknown = null) => deliver(event, payload),
      listens: (event: string) => [...listeners.values()].some((entry) => entry.event === event),
      open: (source = "shortcut") => deliver("shelf-open", { source, geometry: options.geometry }),
    },
  });
}
