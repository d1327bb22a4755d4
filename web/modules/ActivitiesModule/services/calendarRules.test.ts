import { afterAll, describe, expect, it } from 'vitest';
import {
  activityDateToEntryDate,
  activityProgress,
  activityToCalendarEntry,
  fallbackUuid,
  formatDuration,
  monthWindow,
  newEntryDefaults,
  noteTilt,
  originFromTasks,
  statusFromTasks,
  toActivityDate,
  toEntryDate,
} from './calendarRules';
import type { Activity, ActivityTask } from './calendarTypes';
import { buildMonthGrid } from './monthGrid';
import { parseHiddenOrigins } from './calendarVisibility';

const task = (completed: boolean, extra: Partial<ActivityTask> = {}): ActivityTask => ({
  id: crypto.randomUUID(),
  description: 'Pesar',
  completed,
  priority: 'medium',
  ...extra,
});

describe('note tilt', () => {
  it.each([
    ['abc', 5],
    ['', -6],
  ])('noteTilt(%j) is %i', (id, tilt) => {
    expect(noteTilt(id)).toBe(tilt);
  });

  it('stays within -6 and 6 for long ids, whose hash wraps around', () => {
    for (const id of ['a'.repeat(500), crypto.randomUUID(), 'ñandú-🐄']) {
      expect(Math.abs(noteTilt(id))).toBeLessThanOrEqual(6);
    }
  });
});

describe('the status of a task list', () => {
  it.each([
    ['no tasks', [], 'pending'],
    ['none of 3 done', [task(false), task(false), task(false)], 'pending'],
    ['1 of 3 done', [task(true), task(false), task(false)], 'in_progress'],
    ['3 of 3 done', [task(true), task(true), task(true)], 'completed'],
  ] as [string, ActivityTask[], string][])('%s → %s', (_name, tasks, status) => {
    expect(statusFromTasks(tasks)).toBe(status);
  });
});

describe('progress of a work day', () => {
  it.each([
    [[], { completed: 0, total: 0, percentage: 0 }],
    [[task(true), task(true), task(false)], { completed: 2, total: 3, percentage: 67 }],
    [[task(true), task(false), task(false)], { completed: 1, total: 3, percentage: 33 }],
  ] as [ActivityTask[], object][])('%#', (tasks, progress) => {
    expect(activityProgress({ tasks })).toEqual(progress);
  });

  it('counts a work day whose tasks are missing as none', () => {
    expect(activityProgress({ tasks: null as unknown as ActivityTask[] })).toEqual({
      completed: 0,
      total: 0,
      percentage: 0,
    });
  });
});

describe('dates', () => {
  it.each([
    [2024, 2, '2024-02-01', '2024-02-29'],
    [2025, 12, '2025-12-01', '2025-12-31'],
    [2025, 4, '2025-04-01', '2025-04-30'],
  ])('the month %i-%i runs from %s to %s', (year, month, from, to) => {
    expect(monthWindow(year, month)).toEqual({ from, to });
  });

  it('reorders dates as written, so a work day not zero-padded matches no calendar day', () => {
    expect(activityDateToEntryDate('5/3/2025')).toBe('2025-3-5');
    expect(activityDateToEntryDate('05/03/2025')).toBe('2025-03-05');
    expect(activityDateToEntryDate('2025')).toBe('2025');
  });

  it('writes both stored forms of a local day zero-padded', () => {
    const day = new Date(2025, 2, 5, 23, 59);
    expect(toEntryDate(day)).toBe('2025-03-05');
    expect(toActivityDate(day)).toBe('05/03/2025');
  });
});

const originalTz = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalTz;
});

// Caracas is behind UTC and Tokyo ahead of it: a grid built from UTC days would shift in one.
describe.each(['America/Caracas', 'Asia/Tokyo'])('the month grid in %s', (zone) => {
  it.each([
    [2025, 8, '2025-09-01', '2025-10-12', 30],
    [2025, 2, '2025-02-24', '2025-04-06', 31],
    [2024, 1, '2024-01-29', '2024-03-10', 29],
  ])('%i/%i runs from %s to %s', (year, monthIndex, first, last, inMonth) => {
    process.env.TZ = zone;
    const cells = buildMonthGrid(year, monthIndex);
    expect(cells).toHaveLength(42);
    expect(cells[0].key).toBe(first);
    expect(cells[41].key).toBe(last);
    expect(cells.filter((c) => c.inMonth)).toHaveLength(inMonth);
    expect(cells.find((c) => c.inMonth)?.key.endsWith('-01')).toBe(true);
    // Every cell is the day after the one before it.
    for (let i = 1; i < cells.length; i++) {
      const step = new Date(cells[i - 1].date);
      step.setDate(step.getDate() + 1);
      expect(cells[i].key).toBe(toEntryDate(step));
    }
  });
});

describe('a work day on the calendar', () => {
  const workDay: Activity = {
    id: 'a1',
    user_id: 'u1',
    hacienda_id: 'h1',
    date: '05/03/2025',
    title: 'Revisión de destete',
    tasks: [task(false, { kind: 'reproduction_follow_up' }), task(true, { kind: 'weaning_review' })],
    notes: null,
    status: 'in_progress',
  };

  it('becomes a locked task entry of its day, weaning winning over reproduction', () => {
    const entry = activityToCalendarEntry(workDay);
    expect(entry).toMatchObject({
      id: 'legacy:a1',
      entry_date: '2025-03-05',
      format: 'task',
      origin: 'weaning',
      color: 'green',
      locked: true,
      content: '',
      status: 'in_progress',
      rotation: 0,
      created_at: '',
      archived_at: null,
    });
  });

  it.each([
    [[task(false, { kind: 'reproduction_follow_up' })], 'reproduction'],
    [[task(false)], 'manual'],
    [[], 'manual'],
  ] as [ActivityTask[], string][])('origin of %j is %s', (tasks, origin) => {
    expect(originFromTasks(tasks)).toBe(origin);
  });

  it('keeps the stored status even when the tasks say otherwise', () => {
    expect(activityToCalendarEntry({ ...workDay, status: 'pending' }).status).toBe('pending');
  });
});

describe('new entries', () => {
  it('are manual, yellow, unlocked, pending and upright', () => {
    expect(newEntryDefaults('2025-03-05', 'note', 'Vaca 47')).toMatchObject({
      origin: 'manual',
      color: 'yellow',
      locked: false,
      status: 'pending',
      rotation: 0,
      tasks: [],
      related_module: null,
    });
    expect(newEntryDefaults('2025-03-05', 'task', 'x', { origin: 'health' }).color).toBe('red');
  });

  it('fall back to a version-4 UUID pattern without the platform', () => {
    expect(fallbackUuid()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(fallbackUuid(() => 0.99)).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
  });
});

describe('durations', () => {
  it.each([
    [45, '45 min'],
    [90, '1h 30m'],
    [120, '2h'],
    [0, ''],
    [null, ''],
  ])('%s minutes → %j', (minutes, text) => {
    expect(formatDuration(minutes)).toBe(text);
  });
});

describe('stored hidden origins', () => {
  it.each([
    ['["milk","bogus"]', ['milk']],
    ['not json', []],
    ['{"milk":true}', []],
    [null, []],
    ['["weaning","manual"]', ['manual', 'weaning']],
  ] as [string | null, string[]][])('%j hides %j', (stored, hidden) => {
    expect([...parseHiddenOrigins(stored)]).toEqual(hidden);
  });
});
