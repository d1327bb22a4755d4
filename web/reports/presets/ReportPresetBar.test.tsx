import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ReportContexts, testFarm } from '../testing/reportContexts';

const answers = vi.hoisted(() => [] as unknown[]);
const access = vi.hoisted(() => ({ isOwner: false }));
vi.mock('@/core/supabase', () => ({ supabase: { rpc: async () => answers.shift() } }));
vi.mock('@/access/permissions/usePermissions', () => ({
  usePermissions: () => ({ isOwner: access.isOwner }),
}));
import { ReportPresetBar } from './ReportPresetBar';

const missing = { error: { code: '42883', message: 'function does not exist' } };
const config = (selectedIds: string[]) => ({
  columnConfig: [
    { key: 'a', header: 'A', enabled: true, order: 0 },
    { key: 'b', header: 'B', enabled: false, order: 1 },
  ],
  selectedIds,
  mode: 'selected',
  format: 'pdf',
});
const preset = (id: string, owner: string, shared: boolean, ids: string[] = []) => ({
  id,
  name: `P ${id}`,
  config: config(ids),
  updated_at: '',
  hacienda_id: 'farm-1',
  is_shared: shared,
  owner_user_id: owner,
});

const bar = (onApply = vi.fn()) => (
  <ReportPresetBar
    moduleId="inventory"
    columnConfig={[]}
    selectedIds={new Set()}
    mode="filtered"
    format="pdf"
    onApply={onApply}
  />
);

beforeEach(() => {
  answers.length = 0;
  access.isOwner = false;
});

const shareChoice = () => screen.getByRole('radio', { name: /Guardar para la hacienda/ }) as HTMLInputElement;

describe('ReportPresetBar', () => {
  it('is hidden when the database has no preset functions', async () => {
    answers.push(missing, missing);
    const { container } = render(<ReportContexts>{bar()}</ReportContexts>);
    await waitFor(() => expect(container.textContent).toBe(''));
  });

  it("lets a member apply the farm's presets but delete and share only as the rules allow", async () => {
    answers.push({
      data: [preset('s1', 'owner-1', true), preset('m1', 'member-1', false, ['r1', 'r2'])],
      error: null,
    });
    const onApply = vi.fn();
    render(
      <ReportContexts user={{ id: 'member-1', email: 'm@x', user_metadata: {} }} farm={testFarm()}>
        {bar(onApply)}
      </ReportContexts>,
    );
    fireEvent.click(await screen.findByRole('button', { name: /Presets \(2\)/ }));
    expect(screen.getByText('🏠 Hacienda (1)')).toBeTruthy();
    expect(screen.getByText('1 col · todas filas · selected')).toBeTruthy();
    expect(screen.getByText('1 col · 2 filas · selected')).toBeTruthy();
    expect(screen.getAllByRole('button', { name: 'Eliminar' })).toHaveLength(1);
    fireEvent.click(screen.getByText(/P s1/));
    expect(onApply).toHaveBeenCalledWith(config([]));

    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    expect(shareChoice().disabled).toBe(true);
    const save = screen.getAllByRole('button', { name: 'Guardar' }).at(-1) as HTMLButtonElement;
    fireEvent.change(screen.getByPlaceholderText('Nombre del preset'), { target: { value: '   ' } });
    expect(save.disabled).toBe(true);
  });

  // The owner flag of the account's permissions decides, not who created the farm row.
  it.each([
    { isOwner: true, farmOwner: 'someone-else', farm: true, allowed: true },
    { isOwner: false, farmOwner: 'member-1', farm: true, allowed: false },
    { isOwner: true, farmOwner: 'member-1', farm: false, allowed: false },
  ])('offers the shared choice only to an owner with a farm: %o', async (c) => {
    access.isOwner = c.isOwner;
    answers.push({ data: [], error: null });
    render(
      <ReportContexts
        user={{ id: 'member-1', email: 'm@x', user_metadata: {} }}
        farm={c.farm ? testFarm({ user_id: c.farmOwner }) : null}
      >
        {bar()}
      </ReportContexts>,
    );
    fireEvent.click(await screen.findByRole('button', { name: 'Guardar' }));
    expect(shareChoice().disabled).toBe(!c.allowed);
  });
});
