// The rows and buttons that the settings tabs are made of.

import type { ComponentChildren } from "preact";
import type { AppSettings, SettingsPatch } from "../api/types";

/** A titled row with an optional help line; `stack` puts the control under the text. */
export function Row({
  title,
  help,
  stack = false,
  children,
}: {
  title: string;
  help?: string;
  stack?: boolean;
  children: ComponentChildren;
}) {
  return (
    <div class={stack ? "settings-row stack" : "settings-row"}>
      <div class="row-text">
        <span class="row-title">{title}</span>
        {help !== undefined && <span class="help">{help}</span>}
      </div>
      <div class="row-control">{children}</div>
    </div>
  );
}

/** A row that is one checkbox, the whole row its label. */
export function CheckRow({
  title,
  help,
  checked,
  disabled,
  onChange,
}: {
  title: string;
  help?: string;
  checked: boolean;
  disabled: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label class="settings-row check">
      <span class="row-text">
        <span class="row-title">{title}</span>
        {help !== undefined && <span class="help">{help}</span>}
      </span>
      <input
        type="checkbox"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange((event.currentTarget as HTMLInputElement).checked)}
      />
    </label>
  );
}

/** One of a row of large buttons, of which the active one is the setting's value. */
export function Choice(props: { title: string; help: string; active: boolean; disabled: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      class={props.active ? "choice active" : "choice"}
      aria-pressed={props.active}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      <span class="choice-title">{props.title}</span>
      <span class="help">{props.help}</span>
    </button>
  );
}

/** A group of small buttons, one per value; the setting's value is the active one. */
export function Segments(props: {
  label: string;
  options: [number, string][];
  value: number;
  disabled: boolean;
  onChoose: (value: number) => void;
}) {
  return (
    <div class="segments" role="group" aria-label={props.label}>
      {props.options.map(([value, text]) => (
        <button
          key={value}
          type="button"
          class={value === props.value ? "seg active" : "seg"}
          aria-pressed={value === props.value}
          disabled={props.disabled}
          onClick={() => props.onChoose(value)}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

export function Stat({ value, label }: { value: string; label: string }) {
  return (
    <div class="stat">
      <strong>{value}</strong>
      <span>{label}</span>
    </div>
  );
}

/** A row whose control is a select of `options` ([value, text] pairs); choosing one calls `onChoose` with it. */
export function SelectRow<T extends string | number>(props: {
  title: string;
  options: readonly (readonly [T, string])[];
  value: T;
  disabled: boolean;
  stack?: boolean;
  onChoose: (value: T) => void;
}) {
  const choose = (text: string) => {
    const option = props.options.find(([value]) => String(value) === text);
    if (option !== undefined) props.onChoose(option[0]);
  };
  return (
    <Row title={props.title} stack={props.stack}>
      <select
        value={String(props.value)}
        disabled={props.disabled}
        aria-label={props.title}
        onChange={(event) => choose((event.currentTarget as HTMLSelectElement).value)}
      >
        {props.options.map(([value, text]) => (
          <option key={String(value)} value={String(value)}>
            {text}
          </option>
        ))}
      </select>
    </Row>
  );
}

/** What every tab is given: the snapshot, whether a save runs, and the save of a one-key patch. */
export interface SettingsTabProps {
  settings: AppSettings;
  busy: boolean;
  save: (patch: SettingsPatch) => void;
}
