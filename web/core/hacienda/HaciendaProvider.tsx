import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { setFarmTimeZone } from '@/platform/bridge/dates';
import { supabase } from '../supabase';
import { readActiveHaciendaId, setHaciendasLoadState, writeActiveHaciendaId } from '../serviceContext';
import { HaciendaContext, type HaciendaContextValue } from './haciendaContext';
import {
  confirmUser,
  createHaciendaRow,
  deleteCascade,
  fetchFallbackHacienda,
  fetchHaciendas,
  listTrash,
  previewDeletion,
  purgeCascade,
  restoreCascade,
  updateHaciendaRow,
} from './haciendaRemote';
import { chooseActiveHacienda, visibleHaciendas } from './haciendaScopeRules';
import { DEFAULT_BRANDING, LEGACY_HACIENDA_ID, type Hacienda } from './haciendaTypes';
import builtInLogo from './logo_solmira_chroma_clean.png';

interface HaciendaProviderProps {
  children: ReactNode;
  /** Whether a local profile is unlocked on this device. */
  profileUnlocked?: boolean;
  /** The farm ids of the unlocked profile, as its PIN check returned them. */
  profileHaciendaIds?: readonly string[] | null;
}

export function HaciendaProvider({
  children,
  profileUnlocked = false,
  profileHaciendaIds = null,
}: HaciendaProviderProps) {
  const [allHaciendas, setAllHaciendas] = useState<Hacienda[]>([]);
  const [activeHaciendaId, setActiveHaciendaId] = useState<string | null>(null);
  const [isLoading, setIsLoading] = useState(true);
  const [userId, setUserId] = useState<string | null>(null);
  const [haciendaVersion, setHaciendaVersion] = useState(0);
  const mounted = useRef(true);
  const profileUnlockedRef = useRef(profileUnlocked);
  const profileIdsRef = useRef(profileHaciendaIds);
  profileUnlockedRef.current = profileUnlocked;
  profileIdsRef.current = profileHaciendaIds;

  const loadHaciendas = useCallback(async () => {
    let knownUserId: string | null = null;
    try {
      const user = await confirmUser();
      if (!user) return;
      knownUserId = user.id;
      if (!mounted.current) return;
      setUserId(user.id);
      const list = await fetchHaciendas();
      if (!mounted.current) return;
      setAllHaciendas(list);
      setHaciendasLoadState(list.length > 0 ? 'populated' : 'empty');
      const choice = chooseActiveHacienda(list, readActiveHaciendaId(user.id));
      if (choice.id) {
        if (!choice.fromStorage) writeActiveHaciendaId(user.id, choice.id);
        setActiveHaciendaId(choice.id);
      }
    } catch (error) {
      console.error('Failed to load haciendas:', error);
      const fallback = await fetchFallbackHacienda(knownUserId);
      if (fallback && mounted.current) {
        setAllHaciendas([fallback]);
        setActiveHaciendaId(LEGACY_HACIENDA_ID);
      }
    } finally {
      if (mounted.current) setIsLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void loadHaciendas();
    const { data } = supabase.auth.onAuthStateChange((event, session) => {
      if (session?.user && event !== 'SIGNED_OUT') {
        // Calls to the client from inside its own callback can stall it; run them after.
        setTimeout(() => void loadHaciendas(), 0);
      } else {
        setAllHaciendas([]);
        setActiveHaciendaId(null);
        setUserId(null);
        setHaciendasLoadState('unknown');
      }
    });
    return () => {
      mounted.current = false;
      data.subscription.unsubscribe();
    };
  }, [loadHaciendas]);

  const haciendas = useMemo(
    () => visibleHaciendas(allHaciendas, profileUnlocked, profileHaciendaIds),
    [allHaciendas, profileUnlocked, profileHaciendaIds],
  );
  const activeHacienda = useMemo(
    () => haciendas.find((h) => h.id === activeHaciendaId) ?? null,
    [haciendas, activeHaciendaId],
  );
  // Every farm day below is reckoned in the active farm's zone; it is set here, before the
  // screens under this provider render, rather than in an effect that runs after them.
  setFarmTimeZone(activeHacienda?.time_zone);

  // A local profile only reaches its own farms: bring the active one into that set.
  useEffect(() => {
    if (!profileUnlocked || haciendas.length === 0 || !userId) return;
    if (haciendas.some((h) => h.id === activeHaciendaId)) return;
    const first = haciendas[0];
    writeActiveHaciendaId(userId, first.id);
    setActiveHaciendaId(first.id);
  }, [profileUnlocked, haciendas, activeHaciendaId, userId]);

  // A switch right after a creation must see the list that already holds the new farm,
  // so it reads the latest values rather than those of the render that made it.
  const latest = useRef({ haciendas, activeHaciendaId, userId, allHaciendas });
  latest.current = { haciendas, activeHaciendaId, userId, allHaciendas };
  // Farms created since the last render that the list does not show yet.
  const pendingRows = useRef<Hacienda[]>([]);
  pendingRows.current = pendingRows.current.filter((row) => !allHaciendas.some((h) => h.id === row.id));

  const switchHacienda = useCallback((id: string) => {
    const { userId: user, activeHaciendaId: current, haciendas: visible } = latest.current;
    const known =
      visible.some((h) => h.id === id) ||
      visibleHaciendas(pendingRows.current, profileUnlockedRef.current, profileIdsRef.current).some(
        (h) => h.id === id,
      );
    if (!user || id === current || !known) return;
    writeActiveHaciendaId(user, id);
    setActiveHaciendaId(id);
    latest.current = { ...latest.current, activeHaciendaId: id };
  }, []);

  const createHacienda = useCallback(async (name: string) => {
    const row = await createHaciendaRow(name);
    setAllHaciendas((list) => [...list, row]);
    pendingRows.current = [...pendingRows.current, row];
    const { userId: user, activeHaciendaId: current } = latest.current;
    if (user && !current) {
      writeActiveHaciendaId(user, row.id);
      setActiveHaciendaId(row.id);
      latest.current = { ...latest.current, activeHaciendaId: row.id };
    }
    return row;
  }, []);

  const deleteHaciendaCascade = useCallback(
    async (id: string) => {
      const result = await deleteCascade(id);
      const remaining = allHaciendas.filter((h) => h.id !== id);
      setAllHaciendas(remaining);
      if (id === activeHaciendaId && userId) {
        const visible = haciendas.filter((h) => h.id !== id);
        const next = visible.find((h) => h.is_default) ?? visible[0];
        if (next) {
          writeActiveHaciendaId(userId, next.id);
          setActiveHaciendaId(next.id);
        }
      }
      return result;
    },
    [allHaciendas, haciendas, activeHaciendaId, userId],
  );

  const restoreHaciendaCascade = useCallback(
    async (id: string) => {
      const result = await restoreCascade(id);
      if (result.success) await loadHaciendas();
      return result;
    },
    [loadHaciendas],
  );

  const updateActive = useCallback(
    async (fields: Parameters<typeof updateHaciendaRow>[1], failureText: string) => {
      if (!activeHacienda || activeHacienda.id === LEGACY_HACIENDA_ID) return;
      try {
        const row = await updateHaciendaRow(activeHacienda.id, fields);
        setAllHaciendas((list) => list.map((h) => (h.id === row.id ? row : h)));
      } catch (error) {
        console.error(failureText, error);
        throw error;
      }
    },
    [activeHacienda],
  );

  const updateNombre = useCallback(
    async (name: string) => {
      const nombre = name.trim();
      if (!nombre) return;
      await updateActive({ nombre }, 'Failed to update hacienda nombre:');
    },
    [updateActive],
  );
  const updateLogo = useCallback(
    (value: string | null) =>
      updateActive({ logo_url: value, use_custom_logo: Boolean(value) }, 'Failed to update hacienda logo:'),
    [updateActive],
  );
  const updateRif = useCallback(
    (value: string | null) =>
      updateActive({ rif_id: value?.trim() || null }, 'Failed to update hacienda RIF:'),
    [updateActive],
  );
  const updateTimeZone = useCallback(
    (zone: string) => updateActive({ time_zone: zone.trim() }, 'Failed to update hacienda time zone:'),
    [updateActive],
  );
  const resetToDefault = useCallback(
    () =>
      updateActive(
        { nombre: DEFAULT_BRANDING.nombre, logo_url: null, use_custom_logo: false },
        'Failed to reset hacienda config:',
      ),
    [updateActive],
  );

  const config = useMemo(
    () =>
      activeHacienda
        ? {
            nombre: activeHacienda.nombre,
            logo_url: activeHacienda.logo_url,
            use_custom_logo: activeHacienda.use_custom_logo,
          }
        : DEFAULT_BRANDING,
    [activeHacienda],
  );

  const value = useMemo<HaciendaContextValue>(
    () => ({
      haciendas,
      allHaciendas,
      activeHacienda,
      activeHaciendaId,
      switchHacienda,
      createHacienda,
      previewHaciendaDeletion: previewDeletion,
      deleteHaciendaCascade,
      listHaciendaTrash: listTrash,
      restoreHaciendaCascade,
      purgeHaciendaCascade: purgeCascade,
      refreshHaciendas: loadHaciendas,
      bumpHaciendaVersion: () => setHaciendaVersion((v) => v + 1),
      haciendaVersion,
      config,
      isLoading,
      updateNombre,
      updateLogo,
      updateRif,
      updateTimeZone,
      resetToDefault,
      getLogoUrl: () => (config.use_custom_logo && config.logo_url ? config.logo_url : builtInLogo),
      getDisplayName: () => config.nombre || DEFAULT_BRANDING.nombre,
    }),
    [
      haciendas,
      allHaciendas,
      activeHacienda,
      activeHaciendaId,
      switchHacienda,
      createHacienda,
      deleteHaciendaCascade,
      restoreHaciendaCascade,
      loadHaciendas,
      haciendaVersion,
      config,
      isLoading,
      updateNombre,
      updateLogo,
      updateRif,
      updateTimeZone,
      resetToDefault,
    ],
  );

  return <HaciendaContext.Provider value={value}>{children}</HaciendaContext.Provider>;
}
