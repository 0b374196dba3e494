import { formatBytes } from "../ui/display";
import { CheckRow, Row, Segments, SelectRow, Stat, type SettingsTabProps } from "./controls";

const RETENTIONS: [number, string][] = [
  [0, "Forever"],
  [30, "30 days"],
  [7, "7 days"],
  [1, "1 day"],
];
const LIMITS = [100, 200, 500, 1000, 2000].map((limit) => [limit, `Last ${limit} clips`] as const);

/** What the history holds, how long and how much of it stays, pausing, and clearing it. */
export function HistoryTab({ settings, busy, save, onClearUnpinned }: SettingsTabProps & { onClearUnpinned: () => void }) {
  return (
    <>
      <div class="stat-grid">
        <Stat value={String(settings.item_count)} label="clips" />
        <Stat value={String(settings.pinned_count)} label="pinned" />
        <Stat value={String(settings.image_count)} label="images" />
        <Stat value={formatBytes(settings.approx_bytes)} label="on disk" />
      </div>
      <h2>Keep history for</h2>
      <p class="help">Up to your history limit. Pinned clips, snippets and collections always stay.</p>
      <Segments
        label="Keep history for"
        options={RETENTIONS}
        value={settings.retention_days}
        disabled={busy}
        onChoose={(days) => save({ retention_days: days })}
      />
      <SelectRow
        title="Keep at most"
        options={LIMITS}
        value={settings.history_limit}
        disabled={busy}
        onChoose={(limit) => save({ history_limit: limit })}
      />
      <CheckRow
        title="Pause saving copies"
        checked={!settings.capture_enabled}
        disabled={busy}
        onChange={(checked) => save({ capture_enabled: !checked })}
      />
      <Row title="Clear history" help="Pinned clips, snippets and collections stay.">
        <button type="button" class="btn danger-outline" onClick={onClearUnpinned}>
          Clear…
        </button>
      </Row>
    </>
  );
}
