import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { newEntryDefaults } from '../services/calendarRules';
import type { CalendarEntry } from '../services/calendarTypes';
import { EntryCard } from './EntryCard';
import { EntryEditor } from './EntryEditor';

const DAY = '2025-03-05';

function open(
  initial?: CalendarEntry,
  onSave = vi.fn<(entry: CalendarEntry) => Promise<void>>(async () => {}),
) {
  const onCancel = vi.fn();
  const view = render(<EntryEditor entryDate={DAY} initial={initial} onSave={onSave} onCancel={onCancel} />);
  return { onSave, onCancel, view };
}

const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const saved = (onSave: ReturnType<typeof vi.fn>) => onSave.mock.calls.at(-1)![0] as CalendarEntry;

describe('EntryEditor', () => {
  it('saves a new note with its title trimmed and the defaults of a manual entry', async () => {
    const { onSave } = open();
    expect((screen.getByRole('button', { name: 'Guardar' }) as HTMLButtonElement).disabled).toBe(true);
    type('Título', '   Vaca 47 cojea  ');
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(saved(onSave)).toMatchObject({
      entry_date: DAY,
      title: 'Vaca 47 cojea',
      format: 'note',
      color: 'yellow',
      origin: 'manual',
      status: 'pending',
      rotation: 0,
      tasks: [],
      event_time: null,
      duration_minutes: null,
    });
    expect(saved(onSave).id).toBeUndefined();
  });

  it('drops the items of a task turned into a note', async () => {
    const { onSave } = open();
    fireEvent.click(screen.getByRole('button', { name: /Tarea/ }));
    type('Título', 'Vacunación');
    type('Nueva tarea', 'Aftosa');
    fireEvent.keyDown(screen.getByLabelText('Nueva tarea'), { key: 'Enter' });
    expect(screen.getByText('Aftosa')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Nota/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onSave).toHaveBeenCalled());
    expect(saved(onSave)).toMatchObject({ format: 'note', tasks: [] });
  });

  it.each([
    ['07:30', '90', '07:30:00', 90],
    ['', '', null, null],
  ])('stores an event at %j for %j minutes as %j', async (time, minutes, eventTime, duration) => {
    const { onSave } = open();
    fireEvent.click(screen.getByRole('button', { name: /Evento/ }));
    type('Título', 'Veterinario');
    type('Hora', time);
    type('Duración (min)', minutes);
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onSave).toHaveBeenCalled());
    expect(saved(onSave)).toMatchObject({ event_time: eventTime, duration_minutes: duration });
  });

  it('ticks an item with its time and unticks it without one, and adds nothing blank', async () => {
    const { onSave } = open({ ...newEntryDefaults(DAY, 'todo', 'Compras'), id: 'e1' });
    expect((screen.getByRole('button', { name: 'Añadir' }) as HTMLButtonElement).disabled).toBe(true);
    type('Nuevo item', '   ');
    fireEvent.click(screen.getByRole('button', { name: 'Añadir' }));
    type('Nuevo item', 'Sal');
    fireEvent.click(screen.getByRole('button', { name: 'Añadir' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sal' }));
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    const [ticked] = saved(onSave).tasks;
    expect(ticked).toMatchObject({ description: 'Sal', completed: true, priority: 'medium' });
    expect(ticked.completed_at).toMatch(/^\d{4}-\d\d-\d\dT.*Z$/);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sal' }));
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(2));
    expect(saved(onSave).tasks).toHaveLength(1);
    expect(saved(onSave).tasks[0]).not.toHaveProperty('completed_at');
  });

  it('keeps every other field of an edited entry and moves it to the editor’s day', async () => {
    const initial = {
      ...newEntryDefaults('2024-01-01', 'note', 'Vieja', { relatedModule: 'animals', relatedEntityId: 'a1' }),
      id: 'e9',
      rotation: 4,
      created_at: '2024-01-01T10:00:00.000Z',
    };
    const { onSave } = open(initial);
    expect(screen.queryByRole('group', { name: 'Formato' })).toBeNull();
    type('Título', 'Nueva');
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() => expect(onSave).toHaveBeenCalled());
    expect(saved(onSave)).toMatchObject({
      id: 'e9',
      entry_date: DAY,
      rotation: 4,
      related_entity_id: 'a1',
      created_at: '2024-01-01T10:00:00.000Z',
    });
  });

  it('stays open with what was typed when the save fails', async () => {
    const onSave = vi.fn(async () => {
      throw new Error('red caída');
    });
    open(undefined, onSave);
    type('Título', 'No se pierde');
    type('Contenido', 'Texto largo');
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Guardar' }) as HTMLButtonElement).disabled).toBe(false),
    );
    expect((screen.getByLabelText('Título') as HTMLInputElement).value).toBe('No se pierde');
    expect((screen.getByLabelText('Contenido') as HTMLInputElement).value).toBe('Texto largo');
  });

  it('opens a locked entry read-only with only Cancelar', () => {
    const locked = {
      ...newEntryDefaults(DAY, 'task', 'Revisión de destete'),
      id: 'legacy:a1',
      locked: true,
      tasks: [{ id: 't1', description: 'Pesar', completed: false, priority: 'high' as const }],
    };
    const { onCancel } = open(locked);
    expect(screen.getByText(/generada automáticamente por otro módulo/)).toBeTruthy();
    expect((screen.getByLabelText('Título') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('checkbox', { name: 'Pesar' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByRole('button', { name: 'Guardar' })).toBeNull();
    expect(screen.queryByRole('radiogroup', { name: 'Color' })).toBeNull();
    expect(screen.queryByLabelText('Nueva tarea')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(onCancel).toHaveBeenCalled();
  });
});

describe('EntryCard', () => {
  const items = (n: number, locked = false) =>
    Array.from({ length: n }, (_, i) => ({
      id: `t${i}`,
      description: `Item ${i}`,
      completed: i === 0,
      priority: 'medium' as const,
      locked,
    }));

  it('shows three items of a compact task card, its count and the rest as “+2 más”', () => {
    render(<EntryCard compact entry={{ ...newEntryDefaults(DAY, 'task', 'Vacunar'), tasks: items(5) }} />);
    expect(screen.getAllByRole('listitem')).toHaveLength(4);
    expect(screen.getByText('+2 más')).toBeTruthy();
    expect(screen.getByText('1/5')).toBeTruthy();
  });

  it('toggles an item without opening the card, and never a locked one', () => {
    const onClick = vi.fn();
    const onToggleTask = vi.fn();
    const entry = { ...newEntryDefaults(DAY, 'todo', ''), tasks: [...items(1), ...items(2, true).slice(1)] };
    render(<EntryCard entry={entry} onClick={onClick} onToggleTask={onToggleTask} />);
    fireEvent.click(screen.getByRole('button', { name: 'Marcar pendiente' }));
    fireEvent.click(screen.getByRole('button', { name: 'Marcar listo' }));
    expect(onToggleTask.mock.calls).toEqual([['t0']]);
    expect(onClick).not.toHaveBeenCalled();
  });

  it('draws titles as text, shows “Auto” on locked entries and the event’s time and duration', () => {
    render(
      <EntryCard
        entry={{
          ...newEntryDefaults(DAY, 'event', '<img src=x onerror=alert(1)>'),
          locked: true,
          event_time: '07:30:00',
          duration_minutes: 90,
        }}
      />,
    );
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeTruthy();
    expect(document.querySelector('img')).toBeNull();
    expect(screen.getByText('Auto')).toBeTruthy();
    expect(screen.getByTestId('event-time').textContent).toBe('07:30');
    expect(screen.getByTestId('event-duration').textContent).toBe('1h 30m');
  });

  it('opens on Enter and shows nothing for an unknown format', () => {
    const onClick = vi.fn();
    const { container } = render(
      <>
        <EntryCard entry={newEntryDefaults(DAY, 'note', 'Nota')} onClick={onClick} />
        <EntryCard entry={{ ...newEntryDefaults(DAY, 'note', 'Rara'), format: 'sticker' as never }} />
      </>,
    );
    fireEvent.keyDown(screen.getByRole('button', { name: 'Nota' }), { key: 'Enter' });
    expect(onClick).toHaveBeenCalledTimes(1);
    expect(container.textContent).not.toContain('Rara');
  });
});
