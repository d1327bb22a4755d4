import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { ProfileContext, type ProfileContextValue } from '@/access/profiles/profileContext';
import { HaciendaContext, type HaciendaContextValue } from '@/core/hacienda/haciendaContext';
import { ThemeProvider } from '@/ui/theme';

vi.mock('@/core/supabase', () => ({ supabase: {} }));
// The panels have their own tests; here only the frame decides what shows.
vi.mock('../moduleConfig/ModuleSettingsPanel', () => ({ ModuleSettingsPanel: () => <p>panel módulos</p> }));
vi.mock('@/access/profiles/panel', () => ({ TeamSection: () => <p>panel equipo</p> }));
vi.mock('@/core/lotes/LoteManagerPanel', () => ({ LoteManagerPanel: () => <p>panel lotes</p> }));

const { SettingsModal } = await import('./SettingsModal');

const noProfile: ProfileContextValue = {
  activeProfile: null,
  haciendas: [],
  permissions: new Set(),
  setActiveProfile: () => {},
  lockProfile: () => {},
  hasFilteredHaciendas: false,
};
const luis = { id: 'p1', display_name: 'Luis', avatar_color: '#10b981', role_name: 'Ordeñador' };

function Harness({ profile, onClose = () => {} }: { profile: ProfileContextValue; onClose?: () => void }) {
  return (
    <ThemeProvider>
      <HaciendaContext.Provider value={{ bumpHaciendaVersion: () => {} } as unknown as HaciendaContextValue}>
        <ProfileContext.Provider value={profile}>
          <SettingsModal isOpen onClose={onClose} />
        </ProfileContext.Provider>
      </HaciendaContext.Provider>
    </ThemeProvider>
  );
}

const sections = () =>
  within(screen.getByRole('navigation', { name: 'Secciones de configuración' }))
    .getAllByRole('button')
    .map((b) => b.querySelector('span span')?.textContent);

it('the owner sees the eight sections and lands on modules; the backdrop closes, the panel does not', () => {
  const onClose = vi.fn();
  render(<Harness profile={noProfile} onClose={onClose} />);
  expect(sections()).toEqual([
    'Módulos',
    'Equipo',
    'Lotes',
    'Situation Room',
    'Datos',
    'Apariencia',
    'Perfil de Hacienda',
    'Papelera',
  ]);
  expect(screen.getByText('panel módulos')).not.toBeNull();
  expect(screen.getByText('Ajustes de la aplicación')).not.toBeNull();
  fireEvent.click(screen.getByRole('dialog'));
  expect(onClose).not.toHaveBeenCalled();
  fireEvent.click(screen.getByTestId('settings-backdrop'));
  expect(onClose).toHaveBeenCalledTimes(1);
});

it('an unlocked local profile sees appearance alone, and unlocking while open moves the selection there', async () => {
  const { rerender } = render(<Harness profile={noProfile} />);
  fireEvent.click(screen.getByText('Equipo'));
  expect(screen.getByText('panel equipo')).not.toBeNull();
  await act(async () =>
    rerender(<Harness profile={{ ...noProfile, activeProfile: luis, hasFilteredHaciendas: true }} />),
  );
  expect(sections()).toEqual(['Apariencia']);
  expect(screen.getByText('Sesión de perfil: Luis')).not.toBeNull();
  expect(screen.queryByText('panel equipo')).toBeNull();
  expect(screen.getByText(/Solo el dueño de la cuenta puede cambiar el equipo/)).not.toBeNull();
});
