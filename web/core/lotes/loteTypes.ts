export type LoteTipo = 'produccion' | 'ceba' | 'cria' | 'seca' | 'custom';

export interface Lote {
  id: string;
  user_id: string;
  hacienda_id: string | null;
  nombre: string;
  descripcion: string | null;
  color: string;
  tipo: LoteTipo | string;
  capacidad: number | null;
  activo: boolean;
  updated_at: string;
}

export interface LoteWithCount extends Lote {
  animal_count: number;
}

export interface NewLote {
  nombre: string;
  descripcion?: string | null;
  color?: string | null;
  tipo?: LoteTipo | string | null;
  capacidad?: number | null;
}

export type LotePatch = Partial<{
  nombre: string;
  descripcion: string | null;
  color: string;
  tipo: LoteTipo | string;
  capacidad: number | null;
  activo: boolean;
}>;
