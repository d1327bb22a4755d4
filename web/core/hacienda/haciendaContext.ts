import { createContext } from 'react';
import type {
  Hacienda,
  HaciendaBranding,
  HaciendaDeletePreview,
  HaciendaRestoreResult,
  HaciendaTrashItem,
} from './haciendaTypes';

export interface HaciendaContextValue {
  haciendas: Hacienda[];
  allHaciendas: Hacienda[];
  activeHacienda: Hacienda | null;
  activeHaciendaId: string | null;
  switchHacienda: (id: string) => void;
  createHacienda: (name: string) => Promise<Hacienda>;
  previewHaciendaDeletion: (id: string) => Promise<HaciendaDeletePreview>;
  deleteHaciendaCascade: (id: string) => Promise<unknown>;
  listHaciendaTrash: () => Promise<HaciendaTrashItem[]>;
  restoreHaciendaCascade: (id: string) => Promise<HaciendaRestoreResult>;
  purgeHaciendaCascade: (id: string) => Promise<unknown>;
  refreshHaciendas: () => Promise<void>;
  bumpHaciendaVersion: () => void;
  haciendaVersion: number;
  config: HaciendaBranding;
  isLoading: boolean;
  updateNombre: (name: string) => Promise<void>;
  updateLogo: (dataUrl: string | null) => Promise<void>;
  updateRif: (value: string | null) => Promise<void>;
  /** Changes the active farm's time zone; the server refuses a name it does not know. */
  updateTimeZone: (zone: string) => Promise<void>;
  resetToDefault: () => Promise<void>;
  getLogoUrl: () => string;
  getDisplayName: () => string;
}

export const HaciendaContext = createContext<HaciendaContextValue | null>(null);
