import type { ComponentChildren } from "preact";
import type { Collection } from "../api/types";
import { PlusIcon, SettingsIcon } from "../ui/icons";
import { formatShortcut } from "../ui/keys";
import { libraryFilters, savedFilters, type FilterCounts, type Secondary, type TypeTab } from "./filters";

export interface FilterSidebarProps {
  typeTab: TypeTab;
  secondary: Secondary;
  counts: FilterCounts;
  collections: Collection[];
  captureEnabled: boolean;
  onTypeTab: (tab: TypeTab) => void;
  onSecondary: (secondary: Secondary) => void;
  onDeleteCollection: (id: string) => void;
  onResumeCapture: () => void;
  onNew: () => void;
  onOpenSettings: () => void;
}

export function FilterSidebar(props: FilterSidebarProps) {
  const { typeTab, secondary, counts, collections } = props;
  return (
    <nav class="sidebar" aria-label="Filters">
      <div class="side-group">
        <p class="side-label">Library</p>
        {libraryFilters.map(({ id, label, tone, Icon }) => {
          const active = secondary === "all" && typeTab === id;
          return (
            <SideItem
              key={id}
              active={active}
              tone={tone}
              disabled={id !== "all" && counts[id] === 0}
              icon={<Icon size={13} />}
              label={label}
              count={counts[id]}
              onClick={() => props.onTypeTab(id)}
            />
          );
        })}
      </div>
      <div class="side-group">
        <p class="side-label">Saved</p>
        {savedFilters.map(({ id, label, tone, Icon }) => (
          <SideItem
            key={id}
            active={secondary === id}
            tone={tone}
            icon={<Icon size={13} />}
            label={label}
            count={counts[id]}
            onClick={() => props.onSecondary(id)}
          />
        ))}
      </div>
      {collections.length > 0 && (
        <div class="side-group side-collections">
          <p class="side-label">Collections</p>
          {collections.map((collection) => (
            <SideItem
              key={collection.id}
              active={secondary === collection.id}
              title="Right-click to delete"
              icon={<span class="side-dot" style={{ background: collection.color }} />}
              label={collection.name}
              onClick={() => props.onSecondary(collection.id)}
              onContextMenu={(event) => {
                event.preventDefault();
                props.onDeleteCollection(collection.id);
              }}
            />
          ))}
        </div>
      )}
      <div class="side-foot">
        {!props.captureEnabled && (
          <button type="button" class="paused-pill side-paused" onClick={props.onResumeCapture}>
            <span class="paused-dot" />
            Paused · Resume
          </button>
        )}
        <div class="side-actions">
          <button type="button" class="side-new" title="New snippet or collection" onClick={props.onNew}>
            <PlusIcon size={13} />
            New
          </button>
          <button
            type="button"
            class="icon-btn"
            aria-label="Settings"
            title={`Settings (${formatShortcut("Command+,")})`}
            onClick={props.onOpenSettings}
          >
            <SettingsIcon size={14} />
          </button>
        </div>
      </div>
    </nav>
  );
}

function SideItem(props: {
  active: boolean;
  tone?: string;
  disabled?: boolean;
  title?: string;
  icon: ComponentChildren;
  label: string;
  count?: number;
  onClick: () => void;
  onContextMenu?: (event: MouseEvent) => void;
}) {
  return (
    <button
      type="button"
      class={props.active ? "side-item active" : "side-item"}
      data-tone={props.tone}
      aria-pressed={props.active}
      disabled={props.disabled}
      title={props.title}
      onClick={props.onClick}
      onContextMenu={props.onContextMenu}
    >
      <span class="side-icon">{props.icon}</span>
      <span class="side-text">{props.label}</span>
      {props.count !== undefined && props.count > 0 && <span class="side-count">{props.count}</span>}
    </button>
  );
}
