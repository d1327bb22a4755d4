import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls = vi.hoisted(() => ({ role: vi.fn(), list: vi.fn() }));
vi.mock('../permissions/accessService', () => ({
  listPermissions: calls.list,
  getRoleWithPermissions: calls.role,
  createRole: vi.fn(),
  deleteRole: vi.fn(),
  updateRolePermissions: vi.fn(),
}));

import { RoleEditor } from './RoleEditor';

const permissions = [
  { code: 'module.milk.read', module: 'milk', action: 'read' },
  { code: 'module.milk.write', module: 'milk', action: 'write' },
];
const roles = [
  { id: 'r-owner', name: 'Owner', color: '#000', is_system: true },
  { id: 'r-vet', name: 'Veterinario', color: '#22c55e', is_system: true },
];

beforeEach(() => {
  calls.list.mockReset().mockResolvedValue(permissions);
  calls.role.mockReset().mockImplementation(async (id: string) => ({
    ...roles.find((r) => r.id === id),
    permissions: [permissions[0]],
  }));
});

async function openEditor() {
  await act(async () => {
    render(
      <RoleEditor
        accountId="acc"
        roles={roles as never}
        onClose={vi.fn()}
        onSaved={vi.fn()}
        onError={vi.fn()}
        areaLabels={{}}
      />,
    );
  });
}

describe('RoleEditor', () => {
  it('opens the same role again after going back to the list', async () => {
    await openEditor();
    for (let round = 1; round <= 2; round++) {
      expect(screen.getByRole('heading').textContent).toBe('Roles del equipo');
      await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Editar Veterinario' })));
      expect(screen.getByRole('heading').textContent).toBe('Editar permisos');
      expect(screen.getByTestId('permission-counter').textContent).toBe('Permisos (1/2)');
      fireEvent.click(screen.getByRole('button', { name: '← Volver' }));
    }
    expect(calls.role).toHaveBeenCalledTimes(2);
  });

  it('stays on the list with a notice when the role cannot be read', async () => {
    const onError = vi.fn();
    calls.role.mockRejectedValue(new Error('sin red'));
    await act(async () => {
      render(
        <RoleEditor
          accountId="acc"
          roles={roles as never}
          onClose={vi.fn()}
          onSaved={vi.fn()}
          onError={onError}
          areaLabels={{}}
        />,
      );
    });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Editar Veterinario' })));
    expect(onError).toHaveBeenCalledWith('Error cargando permisos');
    expect(screen.getByRole('heading').textContent).toBe('Roles del equipo');
    expect(screen.queryByRole('button', { name: 'Editar Owner' })).toBeNull();
  });
});
