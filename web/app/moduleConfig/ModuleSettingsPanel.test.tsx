import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { ModuleConfigContext, type ModuleConfigValue } from './moduleConfigContext';

vi.mock('./AdvancedFeaturesPanel', () => ({ AdvancedFeaturesPanel: () => null }));
const { ModuleSettingsPanel } = await import('./ModuleSettingsPanel');

function setup(enabled: string[], overrides: Partial<ModuleConfigValue> = {}) {
  const value: ModuleConfigValue = {
    config: { first_run_complete: true, enabled_modules: enabled, app_version: '2.0.0' },
    isLoading: false,
    loadError: null,
    isModuleEnabled: (id) => enabled.includes(id),
    updateConfig: vi.fn(async () => {}),
    setConfigLocal: () => {},
    ...overrides,
  };
  const onSaved = vi.fn();
  render(
    <ModuleConfigContext.Provider value={value}>
      <ModuleSettingsPanel onSaved={onSaved} />
    </ModuleConfigContext.Provider>,
  );
  return { value, onSaved };
}

const card = (label: string) => screen.getByRole('button', { name: new RegExp(`^${label}`) });
const save = () => screen.getByRole('button', { name: /Guardar/ });

it('the last ticked module stays ticked; others toggle and are saved', async () => {
  const { value, onSaved } = setup(['sales']);
  fireEvent.click(card('Finanzas'));
  expect(card('Finanzas').getAttribute('aria-pressed')).toBe('true');
  expect(save()).toHaveProperty('disabled', true);
  fireEvent.click(card('Ceba'));
  expect(screen.getByTestId('module-counter').textContent).toBe('2 de 16 módulos');
  await act(async () => fireEvent.click(save()));
  expect(value.updateConfig).toHaveBeenCalledWith({ enabled_modules: ['sales', 'ceba'] });
  expect(onSaved).toHaveBeenCalledTimes(1);
});

it('a failed save keeps the changes and the panel dirty, with nothing reported as saved', async () => {
  const { onSaved } = setup(['sales'], {
    updateConfig: vi.fn(async () => Promise.reject(new Error('offline'))),
  });
  vi.spyOn(console, 'error').mockImplementation(() => {});
  fireEvent.click(screen.getByRole('button', { name: 'Seleccionar todos' }));
  await act(async () => fireEvent.click(save()));
  expect(onSaved).not.toHaveBeenCalled();
  expect(screen.getByTestId('module-counter').textContent).toBe('16 de 16 módulos');
  expect(save()).toHaveProperty('disabled', false);
});

it('settings that could not be read show the error and cannot be saved over', () => {
  setup(['sales', 'health'], { loadError: 'No se pudo leer tu configuración de módulos.' });
  fireEvent.click(card('Ceba'));
  expect(screen.getByRole('alert').textContent).toBe('No se pudo leer tu configuración de módulos.');
  expect(save()).toHaveProperty('disabled', true);
});

it('unknown ids in the row are kept on save but not counted', async () => {
  const { value } = setup(['sales', 'ghost']);
  expect(screen.getByTestId('module-counter').textContent).toBe('1 de 16 módulos');
  fireEvent.click(card('Ceba'));
  await act(async () => fireEvent.click(save()));
  expect(value.updateConfig).toHaveBeenCalledWith({ enabled_modules: ['sales', 'ghost', 'ceba'] });
});
